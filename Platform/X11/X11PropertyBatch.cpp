// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/X11/X11PropertyBatch.h"

#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11ReplyCache.h"

namespace platform {

X11PropertyBatch::~X11PropertyBatch()
{
    for (std::size_t index = 0; index < requests_.size(); ++index) {
        const auto& request = requests_[index];
        if (request.answered)
            continue;
        // An answer the reply cache keeps is taken even when nobody asked
        // for it (a WM_NAME behind a _NET_WM_NAME): asked again, it would
        // cost a round trip every time. It came with the later ones.
        if (request.ticket)
            value(index);
        else
            xcb_discard_reply(connection_.get(), request.cookie.sequence);
    }
}

std::size_t X11PropertyBatch::add(xcb_window_t window, std::string_view property)
{
    Request request;
    request.window = window;
    request.atom = connection_.atoms().get(property);
    if (auto* cache = connection_.replyCache()) {
        auto found = cache->property(window, request.atom);
        if (found.kept) {
            request.answered = true;
            request.value = std::move(*found.kept);
            requests_.push_back(std::move(request));
            return requests_.size() - 1;
        }
        request.ticket = found.ticket;
    }
    request.cookie = xcb_get_property(connection_.get(), 0, window, request.atom, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                      x11PropertyReadLength);
    requests_.push_back(std::move(request));
    return requests_.size() - 1;
}

const std::optional<X11PropertyValue>& X11PropertyBatch::value(std::size_t index)
{
    auto& request = requests_.at(index);
    if (!request.answered) {
        request.answered = true;
        xcb_connection_t* c = connection_.get();
        const auto reply = x11Reply(xcb_get_property_reply(c, request.cookie, nullptr));
        request.value = X11PropertyValue::from(reply.get());
        // A window gone gives no reply: nothing to keep.
        if (reply && request.ticket)
            connection_.replyCache()->keepProperty(*request.ticket, request.window, request.atom, request.value);
    }
    return request.value;
}

} // namespace platform
