// SPDX-License-Identifier: GPL-3.0-or-later
#include "HoldMarkWatch.h"

#include "Platform/Input/x11/X11InputAgentMarks.h"
#include "Platform/X11/X11Reply.h"

namespace tervalin::testing {

// Asks for property changes on the root window and learns the mark's state from those events
// alone. Each question first drains the queue in hear(), so the answers are as new as the last
// event received; a mark already set beforehand is not known of.
HoldMarkWatch::HoldMarkWatch(const std::string& display) : connection_(platform::X11Connection::open(display))
{
    mark_ = connection_->atoms().get(platform::keyboardHoldMark);
    connection_->selectEvents(connection_->root(), XCB_EVENT_MASK_PROPERTY_CHANGE);
    connection_->sync();
}

bool HoldMarkWatch::marked()
{
    hear();
    return marked_;
}

std::optional<std::chrono::milliseconds> HoldMarkWatch::lastStood()
{
    hear();
    return lastStood_;
}

void HoldMarkWatch::hear()
{
    while (const auto event = platform::x11Reply(xcb_poll_for_event(connection_->get()))) {
        const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY || property.atom != mark_)
            continue;
        marked_ = property.state == XCB_PROPERTY_NEW_VALUE;
        if (marked_) {
            // A mark set again while it stands counts from the newer setting.
            setAt_ = property.time;
        } else if (setAt_) {
            // The server's clock counts milliseconds in 32 bits, round again
            // after 49 days: the difference is right across the wrap.
            lastStood_ = std::chrono::milliseconds(static_cast<std::uint32_t>(property.time - *setAt_));
            // Without a new setting, a further deletion then leaves `lastStood_` alone.
            setAt_.reset();
        }
    }
}

} // namespace tervalin::testing
