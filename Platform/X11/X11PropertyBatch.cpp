// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/X11/X11PropertyBatch.h"

#include "Platform/X11/X11Reply.h"

namespace platform {

X11PropertyBatch::~X11PropertyBatch()
{
    for (const auto& request : requests_) {
        if (!request.answered)
            xcb_discard_reply(connection_.get(), request.cookie.sequence);
    }
}

std::size_t X11PropertyBatch::add(xcb_window_t window, std::string_view property)
{
    Request request;
    request.cookie = xcb_get_property(connection_.get(), 0, window, connection_.atoms().get(property),
                                      XCB_GET_PROPERTY_TYPE_ANY, 0, x11PropertyReadLength);
    requests_.push_back(request);
    return requests_.size() - 1;
}

const std::optional<X11PropertyValue>& X11PropertyBatch::value(std::size_t index)
{
    auto& request = requests_.at(index);
    if (!request.answered) {
        request.answered = true;
        xcb_connection_t* c = connection_.get();
        request.value = X11PropertyValue::from(x11Reply(xcb_get_property_reply(c, request.cookie, nullptr)).get());
    }
    return request.value;
}

} // namespace platform
