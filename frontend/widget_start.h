// The restart and finish bits a screen sets on a widget, taken at the start of its draw.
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
