// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11PostedKeys.h"

#include <algorithm>

namespace platform {

// Keeps posted keys in a queue, oldest first: expect() appends, claim() removes the first match,
// and both drop expired entries beforehand. Dropping stops at the first entry still within the
// limit, so callers must pass times that never go backwards.
void X11PostedKeys::forgetOld(Clock::time_point now)
{
    while (!entries_.empty() && now - entries_.front().posted > limit)
        entries_.pop_front();
}

void X11PostedKeys::expect(xcb_keycode_t keycode, bool press, xcb_input_device_id_t device, Clock::time_point now)
{
    forgetOld(now);
    entries_.push_back(Entry{keycode, press, device, now});
}

bool X11PostedKeys::claim(xcb_keycode_t keycode, bool press, xcb_input_device_id_t device, Clock::time_point now)
{
    forgetOld(now);
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.keycode == keycode && entry.press == press && entry.device == device;
    });
    if (found == entries_.end())
        return false;
    entries_.erase(found);
    return true;
}

std::vector<X11KeyStroke> X11PostedKeys::inFlight(xcb_input_device_id_t device, Clock::time_point now) const
{
    std::vector<X11KeyStroke> strokes;
    for (const auto& entry : entries_) {
        // Being const, this cannot prune, so it skips expired entries itself; one exactly at the
        // limit still counts, as in forgetOld().
        if (entry.device == device && now - entry.posted <= limit)
            strokes.push_back({entry.keycode, entry.press});
    }
    return strokes;
}

} // namespace platform
