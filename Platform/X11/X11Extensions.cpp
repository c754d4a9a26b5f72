// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/X11/X11Extensions.h"

#include "Platform/X11/X11Reply.h"

#include <xcb/xinput.h>
#include <xcb/xtest.h>

namespace platform {

// Asks the server, over one connection, what it offers of XInput 2 and XTest. Both functions look
// at the extension data first and send a version request only when the extension is present.
std::optional<X11InputExtension> announceXInput2(xcb_connection_t* connection)
{
    // xcb owns this data, so it is not wrapped in x11Reply, which would free it.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (extension == nullptr || extension->present == 0)
        return std::nullopt;
    auto version = x11Reply(
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr));
    // An error leaves `version` null. A reply of 2.1 is refused, while 2.2 and 3.0 pass.
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 2))
        return std::nullopt;
    return X11InputExtension{extension->major_opcode, version->major_version, version->minor_version};
}

bool hasXTest(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_test_id);
    if (extension == nullptr || extension->present == 0)
        return false;
    auto version =
        x11Reply(xcb_test_get_version_reply(connection, xcb_test_get_version(connection, 2, 2), nullptr));
    return version != nullptr;
}

} // namespace platform
