// SPDX-License-Identifier: GPL-3.0-or-later
#include "HoldMarkWatch.h"

#include "Platform/Input/x11/X11InputAgentMarks.h"
#include "Platform/X11/X11Reply.h"

namespace tervalin::testing {

HoldMarkWatch::HoldMarkWatch(const std::string& display) : connection_(platform::X11Connection::open(display))
{
    mark_ = connection_->atoms().get(platform::keyboardHoldMark);
    connection_->selectEvents(connection_->root(), XCB_EVENT_MASK_PROPERTY_CHANGE);
    connection_->sync();
}

bool HoldMarkWatch::marked()
{
    while (const auto event = platform::x11Reply(xcb_poll_for_event(connection_->get()))) {
        const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && property.atom == mark_)
            marked_ = property.state == XCB_PROPERTY_NEW_VALUE;
    }
    return marked_;
}

} // namespace tervalin::testing
