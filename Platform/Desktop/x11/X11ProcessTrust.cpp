// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11ProcessTrust.h"

#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11Extensions.h"

namespace platform {

// Opens a connection just to ask and keeps only the answer, which is yes when XInput 2 and XTest
// are both there; an X11Error means no.
X11ProcessTrust::X11ProcessTrust(const std::string& displayName)
{
    try {
        auto connection = X11Connection::open(displayName);
        granted_ = announceXInput2(connection->get()).has_value() && hasXTest(connection->get());
    } catch (const X11Error&) {
        granted_ = false;
    }
}

} // namespace platform
