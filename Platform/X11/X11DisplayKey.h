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

// Whether two DISPLAY values reach the same X server: the same host (none,
// or "unix", for this machine's local socket; a host name in any letter
// case) and the same display number. The screen is left out: the keyboard,
// the grabs and the clients belong to the server, whichever screen a
// program was started on. A name over the network ("localhost:0") is not
// the local socket's (":0"): a server need not listen on both, and one
// that does may be another server. Names that are no display's are never
// the same as anything.
bool isSameX11Display(std::string_view a, std::string_view b);

} // namespace platform
