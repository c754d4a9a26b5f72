// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/X11/X11AtomCache.h"

#include "Platform/X11/X11Reply.h"

#include <utility>
#include <vector>

namespace platform {

// Answers from a map guarded by mutex_ and asks the server for names not yet in it, with get()
// using prefetch() for a single name, while name() asks on every call. The lock is not held while
// waiting for the server, so two threads may intern the same name at once.
xcb_atom_t X11AtomCache::get(std::string_view name)
{
    {
        std::lock_guard lock(mutex_);
        if (auto found = atoms_.find(std::string(name)); found != atoms_.end())
            return found->second;
    }
    prefetch({name});
    std::lock_guard lock(mutex_);
    // Still absent if the request failed; a failure is not stored, so the next get() asks again.
    auto found = atoms_.find(std::string(name));
    return found != atoms_.end() ? found->second : xcb_atom_t{XCB_ATOM_NONE};
}

void X11AtomCache::prefetch(std::initializer_list<std::string_view> names)
{
    std::vector<std::pair<std::string, xcb_intern_atom_cookie_t>> pending;
    for (auto name : names) {
        pending.emplace_back(std::string(name),
                             xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()));
    }
    for (auto& [name, cookie] : pending) {
        auto reply = x11Reply(xcb_intern_atom_reply(connection_, cookie, nullptr));
        if (!reply)
            continue;
        std::lock_guard lock(mutex_);
        // If another thread stored the name first, emplace keeps that entry, which holds the same
        // atom.
        atoms_.emplace(std::move(name), reply->atom);
    }
}

std::string X11AtomCache::name(xcb_atom_t atom)
{
    auto reply = x11Reply(xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
    if (!reply)
        return {};
    return std::string(xcb_get_atom_name_name(reply.get()),
                       static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

} // namespace platform
