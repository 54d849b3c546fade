// A world with its level arrays laid out and an empty flat map, the rasteriser aimed at a
// small canvas framed by sentinels, colour tables that show what the renderers chose, texture
// pages whose texels tell where they were read, and a camera looking straight down on the
// middle of the map; with helpers that put screen points, objects, faces and quads in place.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "shell/frame_state.h"
#include "shell/map_sections.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "shell/texture_pages.h"
#include "tests/shell/world_fixture.h"
#include "tests/view/raster_canvas.h"
#include "view/camera.h"
#include "view/draw_list.h"
#include "view/face_renderers.h"
#include "view/light_dynamic.h"
#include "view/light_records.h"
#include "view/lighting.h"
#include "view/object_projection.h"
#include "view/projection.h"
#include "view/view_hooks.h"

class ViewWorldTest : public WorldTest {
  protected:
    static constexpr int kPages = 8;
    static constexpr int32_t kMiddle = 64 * 256;  // map units

    void SetUp() override {
        WorldTest::SetUp();
        canvas_ = std::make_unique<RasterCanvas>(64, 48);
        use_row_shades();
        for (int p = 0; p < kPages; ++p) {
            pages_[p] = p % 2 == 0 ? column_page() : row_page();
            texture_pages[p] = pages_[p].data();
        }
        poly_texture = texture_pages[1];
        saved_flags_ = game_flags;
        game_flags = GAME_FLAG_WORLD_DRAWN;
        display_state = DISPLAY_STATE_MISSION;
        map_number = 1;
        network_game = 0;
        local_player = 0;
        std::memset(players, 0, sizeof players);
        distance_shading = 1;
        weather = WEATHER_NONE;
        game_turn = 0;
        next_quick_light = next_full_light = next_light_command = 1;
        dynamic_light_count = 1;
        reset_view_hooks();
        look_down_at(kMiddle, kMiddle);
        reset_draw_pools();
        floor_tile_count = 1;
    }

    void TearDown() override {
        for (int p = 0; p < kPages; ++p) texture_pages[p] = nullptr;
        poly_texture = nullptr;
        set_poly_colour_tables(nullptr);
        game_flags = saved_flags_;
        clear_view_light_map();
        WorldTest::TearDown();
    }

    // Straight down on (x, z) from no height: +x to the right, +z up the screen, 1:1 at zoom
    // 2048 (a map unit a pixel), heights nearer the camera the higher they are.
    static void look_down_at(int32_t x, int32_t z, int16_t zoom_to = 2048) {
        camera_x = x;
        camera_z = z;
        camera_height = 0;
        camera_angle = 0;
        camera_turn = 0;
        camera_pitch = -512;
        zoom = zoom_to;
        view_mode = 0;
        view_cells_x = view_cells_z = kStartViewCells;
        setup_camera();
    }

    // Shade rows that show their own number (S[r][c] = r), or that leave every colour as it
    // is (S[r][c] = c); the translucency table T[a][b] = 2a + b.
    void use_row_shades() {
        use_shades([](int r, int) { return r; });
    }
    void use_plain_shades() {
        use_shades([](int, int c) { return c; });
    }
    template <class Shade>
    void use_shades(Shade shade) {
        tables_.assign(kPolyColourTablesBytes, 0);
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < 256; ++c) tables_[r * 256 + c] = static_cast<uint8_t>(shade(r, c));
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                tables_[kShadeTableBytes + a * 256 + b] = static_cast<uint8_t>(2 * a + b);
        set_poly_colour_tables(tables_.data());
    }

    // A screen point of this frame; its index.
    static uint16_t screen_point(int32_t x, int32_t y, int32_t depth = 0) {
        screen_point_pool[screen_point_count] = ScreenPoint{
            static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(depth), 0};
        return screen_point_count++;
    }
    // An object point projected this frame to (x, y).
    static uint16_t projected_point(int32_t x, int32_t y, int32_t depth = 0) {
        const uint16_t p = next_object_point++;
        object_point_view[p] = ObjectPointView{screen_point(x, y, depth), CLIP_PROJECTED};
        return p;
    }
    // A triangle of three screen positions, in the record order a, b, c.
    static uint16_t face(std::array<std::array<int32_t, 2>, 3> at, uint8_t mode, uint8_t colour) {
        const uint16_t f = next_object_face++;
        ObjectFace& r = object_faces[f];
        r = ObjectFace{};
        for (int k = 0; k < 3; ++k) r.points[k] = projected_point(at[k][0], at[k][1]);
        r.mode = mode;
        r.colour = colour;
        return f;
    }
    // A quad of two rows of screen positions: a, b along one edge, c, d along the other.
    static uint16_t quad(std::array<std::array<int32_t, 2>, 4> at, uint8_t mode, uint8_t colour) {
        const uint16_t q = next_object_face4++;
        ObjectFace4& r = object_faces4[q];
        r = ObjectFace4{};
        for (int k = 0; k < 4; ++k) r.points[k] = projected_point(at[k][0], at[k][1]);
        r.key = mode;
        r.colour = colour;
        return q;
    }
    // An object of one flat square roof facing up, its corner at (x, z) (map units), its side
    // long, at height h; the roof's quad is drawn in mode and colour.
    static uint16_t roof_object(int32_t x, int32_t z, int16_t side, int16_t h, uint8_t mode,
                                uint8_t colour) {
        const uint16_t o = next_object++;
        WorldObject& w = objects[o];
        w = WorldObject{};
        w.x = static_cast<int16_t>(x);
        w.z = static_cast<int16_t>(z);
        w.first_point = next_object_point;
        // Seen from above: the near edge (the bottom of the screen) left to right, then the
        // far edge.
        for (auto [px, pz] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
            object_points[next_object_point++] =
                ObjectPoint{0, int16_t(px * side), h, int16_t(pz * side), 0, 0};
        }
        w.last_point = static_cast<uint16_t>(next_object_point - 1);
        w.first_quad = next_object_face4;
        w.quad_count = 1;
        ObjectFace4& q = object_faces4[next_object_face4++];
        q = ObjectFace4{};
        for (int k = 0; k < 4; ++k) q.points[k] = static_cast<uint16_t>(w.first_point + k);
        q.key = mode;
        q.colour = colour;
        q.object = o;
        return o;
    }
    // A texture record on page `page` with corners (u, v).
    static uint16_t texture(uint8_t page, std::array<std::array<uint8_t, 2>, 4> corners) {
        const uint16_t t = next_texture++;
        textures[t] = QuadTexture{};
        for (int k = 0; k < 4; ++k) textures[t].corners[k] = {corners[k][0], corners[k][1]};
        textures[t].page = page;
        return t;
    }
    // A FullLight of the given intensity and a quick light of weight w on it: the chain's head.
    static int16_t chain_of(int16_t intensity, uint16_t weight, int16_t next = 0) {
        const uint16_t l = next_full_light++;
        full_lights[l] = FullLight{};
        full_lights[l].intensity = full_lights[l].base = intensity;
        const uint16_t q = next_quick_light++;
        quick_lights[q] = QuickLight{weight, l, static_cast<uint16_t>(next)};
        return static_cast<int16_t>(q);
    }

    RasterCanvas& canvas() { return *canvas_; }

  private:
    std::unique_ptr<RasterCanvas> canvas_;
    std::vector<uint8_t> tables_;
    std::array<std::vector<uint8_t>, kPages> pages_;
    uint32_t saved_flags_ = 0;
};

// One entry of the depth buckets, as a test reads them.
struct Queued {
    uint8_t kind;
    uint16_t index;
    int32_t bucket;
};

// Everything in the depth buckets, farthest bucket first.
inline std::vector<Queued> queued() {
    std::vector<Queued> out;
    for (int32_t b = kFarthestBucket; b >= 0; --b) {
        for (uint16_t e = depth_buckets[b]; e != 0; e = draw_list[e].next)
            out.push_back({draw_list[e].kind, draw_list[e].index, b});
    }
    return out;
}
