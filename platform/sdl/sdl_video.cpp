// Shows the emulated screen in a window: the picture in video memory, coloured through the
// DAC, scaled to the window with a 4:3 picture kept (bars fill the rest).
#include <vector>

#include "platform/sdl/sdl_internal.h"
#include "platform/sdl_host.h"
#include "platform/video_devices.h"
#include "platform/video_memory.h"

namespace {

// Refreshes at the emulated display's own rate.
constexpr Uint64 kRefreshMs = 1000 / 70;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int texture_width = 0, texture_height = 0;
Uint64 last_refresh_ms = 0;
std::vector<uint32_t> converted;

bool ensure_texture(int width, int height) {
    if (texture && texture_width == width && texture_height == height) return true;
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    texture_width = texture ? width : 0;
    texture_height = texture ? height : 0;
    return texture != nullptr;
}

SDL_Rect picture_rectangle() {
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    const PictureRect r = fit_picture(out_w, out_h);
    return SDL_Rect{r.x, r.y, r.w, r.h};
}

void convert_picture(const VideoPicture& picture) {
    uint8_t dac[768];
    video_dac_colours(dac);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = video_dac_argb(dac + i * 3);
    const uint8_t mask = video_dac_mask();
    const VideoGeometry& g = picture.geometry;
    converted.resize(static_cast<size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* row = picture.pixels + static_cast<size_t>(y) * g.pitch;
        uint32_t* out = converted.data() + static_cast<size_t>(y) * g.width;
        for (int x = 0; x < g.width; ++x) out[x] = colours[row[x] & mask];
    }
}

void draw_picture() {
    VideoPicture picture = video_picture();
    const VideoGeometry& g = picture.geometry;
    bool fits = g.graphics && g.width > 0 && g.height > 0 &&
                static_cast<uint64_t>(g.pitch) * g.height <= kVideoMemoryBytes;
    if (!fits || !ensure_texture(g.width, g.height)) return;
    convert_picture(picture);
    SDL_UpdateTexture(texture, nullptr, converted.data(), g.width * 4);
    SDL_Rect target = picture_rectangle();
    SDL_RenderCopy(renderer, texture, nullptr, &target);
}

}  // namespace

bool sdl_picture_axes(PictureAxis& across, PictureAxis& down) {
    if (!renderer || !window) return false;
    const VideoGeometry g = video_memory_geometry();
    if (!g.graphics || g.width <= 0 || g.height <= 0) return false;
    int out_w = 0, out_h = 0, window_w = 0, window_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    SDL_GetWindowSize(window, &window_w, &window_h);
    if (out_w <= 0 || out_h <= 0) return false;
    // The renderer's output can be larger than the window's coordinates (a high-density
    // display); the pointer's places come in window coordinates.
    const SDL_Rect shown = picture_rectangle();
    across = {shown.x * window_w / out_w, shown.w * window_w / out_w, g.width};
    down = {shown.y * window_h / out_h, shown.h * window_h / out_h, g.height};
    return true;
}

void sdl_hold_pointer(bool held) {
    if (window) SDL_SetWindowGrab(window, held ? SDL_TRUE : SDL_FALSE);
}

bool sdl_window_has_focus() {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS);
}

bool sdl_window_has_pointer() {
    return window && SDL_GetMouseFocus() == window;
}

void sdl_put_pointer(int32_t x, int32_t y) {
    // The desktop's pointer is the player's while another program has the focus.
    if (sdl_window_has_focus()) SDL_WarpMouseInWindow(window, x, y);
}

bool sdl_video_attach() {
    // The click that gives the window the focus (under a window manager that focuses on a
    // click) is the player's click on the game too, as it is on the desktop's own windows.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Made hidden and shown apart: a window manager may leave the request to show it unanswered.
    window = SDL_CreateWindow("Tactical City", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640,
                              480, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window) return false;
    // The renderer comes first: one that draws through OpenGL replaces the window with one of its
    // own kind, and a window already shown would go again at once, its place on the desktop
    // taken by a new one shown through SDL's own unbounded wait.
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    // Without a display nothing is shown, so a missing renderer only matters with one.
    if (!renderer && sdl_has_real_display()) return false;
    sdl_show_new_window(window);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    return true;
}

void sdl_video_detach() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    texture_width = texture_height = 0;
    converted.clear();
}

PictureRect fit_picture(int out_w, int out_h) {
    PictureRect r{};
    if (out_w * 3 > out_h * 4) {
        r.h = out_h;
        r.w = out_h * 4 / 3;
    } else {
        r.w = out_w;
        r.h = out_w * 3 / 4;
    }
    r.x = (out_w - r.w) / 2;
    r.y = (out_h - r.h) / 2;
    return r;
}

bool window_shows_picture(uint32_t window_flags) {
    return !(window_flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

void sdl_video_refresh() {
    if (window) sdl_ask_again_for_window(window);
    if (!renderer || !window_shows_picture(SDL_GetWindowFlags(window))) return;
    Uint64 now = SDL_GetTicks64();
    if (now - last_refresh_ms < kRefreshMs) return;
    last_refresh_ms = now;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    draw_picture();
    SDL_RenderPresent(renderer);
}
