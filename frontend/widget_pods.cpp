// The agent pods: open outlines whose two halves are traced edge by edge from their middle
// points, and which are drawn whole every frame once open.
#include <algorithm>
#include <cstdlib>

#include "frontend/menu_draw_list.h"
#include "frontend/widget_start.h"
#include "frontend/widget_types.h"
#include "gfx/screen_state.h"
#include "view/triangle_raster.h"

namespace {

constexpr int32_t kTracedUnits = 48;

// From the tip back towards the start, at most the beam's length on each axis.
int32_t back_towards(int32_t tip, int32_t start) {
    const int32_t gap = std::min(std::abs(tip - start), kBeamLength);
    return tip > start ? tip - gap : tip + gap;
}

// Edges in each half; the points hold at most two halves of four edges.
int32_t half_edges(const AgentPod& pod) {
    return std::clamp<int32_t>(pod.edge_count / 2, 1, (kPodPoints - 1) / 2);
}

void draw_edge(const AgentPod& pod, int32_t i) {
    add_menu_draw_line(pod.x[i], pod.y[i], pod.x[i + 1], pod.y[i + 1], pod.colour);
}

// The growing edge of one half: r / k of the way along.
void grow_edge(const AgentPod& pod, int32_t i, int32_t r, int32_t k) {
    const int32_t sx = pod.x[i], sy = pod.y[i];
    const int32_t tx = sx + (pod.x[i + 1] - sx) * r / k;
    const int32_t ty = sy + (pod.y[i + 1] - sy) * r / k;
    if (tx != sx || ty != sy) {
        poly_colour = pod.colour;
        add_menu_draw_triangle(tx, ty, back_towards(tx, sx), back_towards(ty, sy));
        add_menu_draw_line(sx, sy, tx, ty, pod.colour);
    }
    draw_flags = DRAW_GHOST;
    add_menu_draw_line(kFocalX, kFocalY, tx, ty, pod.colour);
    draw_flags = 0;
    add_flare(tx - 1, ty - 1, pod.colour);
}

uint8_t trace_halves(AgentPod& pod, int32_t e) {
    const int32_t n = half_edges(pod);
    const int32_t k = std::max(kTracedUnits / n, 1);
    const int32_t done = std::min((e - kConvergeEnd) / k, n);
    for (int32_t i = 0; i < done; ++i) {
        draw_edge(pod, i);
        draw_edge(pod, n + i);
    }
    if (done < n) {
        const int32_t r = (e - kConvergeEnd) % k;
        grow_edge(pod, done, r, k);
        grow_edge(pod, n + done, r, k);
    }
    pod.counter = static_cast<uint8_t>(pod.counter + pod.speed);
    return pod.counter <= kWidgetOpenAfter ? WIDGET_TRACING : WIDGET_OPEN;
}

}  // namespace

uint8_t draw_agent_pod(AgentPod& pod) {
    take_finish_then_restart(pod, false);
    const int32_t edges = std::min<int32_t>(pod.edge_count, kPodPoints - 1);
    const int32_t e = pod.counter;
    if (e > kWidgetOpenAfter) {
        for (int32_t i = 0; i < edges; ++i) draw_edge(pod, i);
        return WIDGET_OPEN;
    }
    if (e > kConvergeEnd) {
        play_tracing_sound();
        return trace_halves(pod, e);
    }
    const int32_t half = half_edges(pod);
    const int32_t ax = kFocalX + e * (pod.x[0] - kFocalX) / kConvergeEnd;
    const int32_t ay = kFocalY + e * (pod.y[0] - kFocalY) / kConvergeEnd;
    const int32_t bx = kFocalX + e * (pod.x[half] - kFocalX) / kConvergeEnd;
    const int32_t by = kFocalY + e * (pod.y[half] - kFocalY) / kConvergeEnd;
    draw_flags = DRAW_GHOST;
    add_menu_draw_line(kFocalX, kFocalY, ax, ay, pod.colour);
    add_menu_draw_line(kFocalX, kFocalY, bx, by, pod.colour);
    draw_flags = 0;
    add_flare(ax - 1, ay - 1, pod.colour);
    add_flare(bx - 1, by - 1, pod.colour);
    pod.counter = static_cast<uint8_t>(pod.counter + pod.speed);
    return WIDGET_OPENING;
}
