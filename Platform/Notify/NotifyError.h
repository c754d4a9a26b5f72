// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace platform {

// A notification registration, or the notification facility itself, could
// not be set up. Posting never throws.
class NotifyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform
