// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A short name of an X display for the names of files and sockets that
// belong to one display: "<host>:<display number>", the host empty for a
// local display and the screen left out, so that ":0", ":0.0" and
// "unix/:0" name the same display. A long one (a remote display's long host
// name) is cut to a digest that is the same in every build. None when the
// name is empty or not an X display's name.
std::optional<std::string> x11DisplayKey(std::string_view display);

} // namespace platform
