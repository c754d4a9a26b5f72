// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/PointerGrab.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// The master pointers, which the toolkit grabs through XInput 2; none when
// the server does not speak it to this connection.
std::vector<xcb_input_device_id_t> masterPointers(xcb_connection_t* connection)
{
    std::vector<xcb_input_device_id_t> found;
    auto* devices = xcb_input_xi_query_device_reply(
        connection, xcb_input_xi_query_device(connection, XCB_INPUT_DEVICE_ALL_MASTER), nullptr);
    if (devices == nullptr)
        return found;
    for (auto it = xcb_input_xi_query_device_infos_iterator(devices); it.rem > 0; xcb_input_xi_device_info_next(&it))
        if (it.data->type == XCB_INPUT_DEVICE_TYPE_MASTER_POINTER)
            found.push_back(it.data->deviceid);
    std::free(devices);
    return found;
}

} // namespace

bool takePointer(QWindow& window)
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr)
        return window.setMouseGrabEnabled(true);
    const std::vector<xcb_input_device_id_t> pointers = masterPointers(connection);
    if (pointers.empty()) // the toolkit then grabs the core pointer, whose answer it reads
        return window.setMouseGrabEnabled(true);

    const auto target = static_cast<xcb_window_t>(window.winId());
    std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_BUTTON_RELEASE
                         | XCB_INPUT_XI_EVENT_MASK_MOTION;
    std::vector<xcb_input_xi_grab_device_cookie_t> asked;
    for (const xcb_input_device_id_t device : pointers)
        asked.push_back(xcb_input_xi_grab_device(connection, target, XCB_CURRENT_TIME, XCB_NONE, device,
                                                 XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC,
                                                 XCB_INPUT_GRAB_OWNER_NO_OWNER, 1, &mask));
    std::vector<xcb_input_device_id_t> given;
    for (std::size_t index = 0; index < asked.size(); ++index) {
        auto* reply = xcb_input_xi_grab_device_reply(connection, asked[index], nullptr);
        if (reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS)
            given.push_back(pointers[index]);
        std::free(reply);
    }
    if (given.size() < pointers.size()) {
        for (const xcb_input_device_id_t device : given)
            xcb_input_xi_ungrab_device(connection, XCB_CURRENT_TIME, device);
        xcb_flush(connection);
        return false;
    }
    // The toolkit's grab, by this client on the same devices, takes the place
    // of ours with the events it reads, and it knows then that it holds them.
    return window.setMouseGrabEnabled(true);
}

} // namespace platform
