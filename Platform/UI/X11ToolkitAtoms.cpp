// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/X11ToolkitAtoms.h"

#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace platform {

// Sends all the intern requests at once and collects the replies later by polling. Progress is
// kept per name, so each known() call resumes at the first reply still outstanding.
X11ToolkitAtoms::X11ToolkitAtoms(xcb_connection_t* connection, const std::vector<std::string>& names)
    : connection_(connection), answered_(names.size()), atoms_(names.size(), XCB_ATOM_NONE)
{
    for (const std::string& name : names)
        questions_.push_back(
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()).sequence);
    xcb_flush(connection_);
}

std::optional<std::vector<xcb_atom_t>> X11ToolkitAtoms::known()
{
    for (std::size_t index = 0; index < questions_.size(); ++index) {
        if (answered_[index])
            continue;
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // 0 means the reply has not arrived. Otherwise it is now consumed and must not be polled
        // for again, hence the mark in answered_.
        if (xcb_poll_for_reply(connection_, questions_[index], &reply, &error) == 0)
            return std::nullopt;
        answered_[index] = true;
        if (reply != nullptr)
            atoms_[index] = static_cast<xcb_intern_atom_reply_t*>(reply)->atom;
        std::free(reply);
        std::free(error);
    }
    // A refused name keeps XCB_ATOM_NONE, so later calls return nothing too.
    if (std::find(atoms_.begin(), atoms_.end(), XCB_ATOM_NONE) != atoms_.end())
        return std::nullopt;
    return atoms_;
}

} // namespace platform
