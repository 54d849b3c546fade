// What every kind of widget does alike: its place, the restart and finish bits a screen sets
// on it (taken at the start of its draw), and the frames of its opening.
#pragma once

#include <cstdint>

#include "frontend/widget_types.h"

inline constexpr uint16_t kStartBits = kWidgetRestart | kWidgetFinish | kWidgetJustOpened;

enum class Start { none, finished, restarted };

// Finish wins over restart when a screen sets both. A restart marks the widget just opened
// unless told otherwise (pods have no such bit).
template <typename Widget>
Start take_finish_then_restart(Widget& widget, bool mark_opened = true) {
    if (widget.state & kWidgetFinish) {
        widget.counter = kWidgetShownAtOnce;
        widget.state &= static_cast<uint16_t>(~kStartBits);
        return Start::finished;
    }
    if (!(widget.state & kWidgetRestart)) return Start::none;
    widget.counter = 0;
    widget.state &= static_cast<uint16_t>(~kWidgetRestart);
    if (mark_opened) widget.state |= kWidgetJustOpened;
    return Start::restarted;
}

// The shaded frame of an open box, margin pixels round it; once drawn it is frozen into the
// background (state bit kWidgetFrameSaved) unless it is never to be saved.
void draw_open_frame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t margin,
                     uint8_t frame_colour, uint8_t shade_colour, uint16_t& state);

template <typename Widget>
void place_widget(Widget& widget, int32_t x, int32_t y, int32_t w, int32_t h) {
    widget.x = static_cast<int16_t>(x);
    widget.y = static_cast<int16_t>(y);
    widget.w = static_cast<int16_t>(w);
    widget.h = static_cast<int16_t>(h);
}

// One frame of the opening while the counter says the widget is not yet open: its result
// goes to `result` and the counter moves on. False once the widget is open.
template <typename Widget>
bool draw_opening_step(Widget& widget, uint8_t& result) {
    if (widget.counter > kWidgetOpenAfter) return false;
    result = draw_opening_frame(widget.x, widget.y, widget.w, widget.h, widget.counter,
                                widget.frame_colour);
    widget.counter = static_cast<uint8_t>(widget.counter + widget.speed);
    return true;
}
