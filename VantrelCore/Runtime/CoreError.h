// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace vantrel::core {

// Base of the errors the core library throws. They carry cases and payloads;
// what() is a technical description for logs, never a text for the user,
// which the program showing it composes.
class CoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vantrel::core
