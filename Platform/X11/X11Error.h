// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// An X display that cannot be used: none is named, it refuses the
// connection, it does not answer in time, or it lacks what a backend needs.
class X11Error : public std::runtime_error {
public:
    explicit X11Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace platform
