// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "X11Session.h"

#include <optional>
#include <string>

namespace platform::contract {

// The two backends every contract suite runs against: the simulated one and
// the X11 one on a fresh Xvfb with openbox and real clients.
enum class Backend { sim, x11 };

inline std::string backendName(Backend backend) { return backend == Backend::sim ? "Sim" : "X11"; }

// Why the X11 backend cannot run here (see X11Session::skipReason); never a
// reason for the simulated one.
inline std::optional<std::string> skipReason(Backend backend)
{
    return backend == Backend::sim ? std::nullopt : tervalin::testing::X11Session::skipReason();
}

} // namespace platform::contract
