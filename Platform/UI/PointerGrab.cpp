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
// the server lacks the extension or does not speak XInput 2 to us. An
// extension's request on a server without it makes xcb close the whole
// connection, so its presence is asked first; the toolkit looked it up as it
// connected, and xcb answers from what it learnt then. No version is
// announced on the toolkit's connection: it has announced its own, or none
// when it grabs the core pointer.
std::vector<xcb_input_device_id_t> masterPointers(xcb_connection_t* connection)
{
    std::vector<xcb_input_device_id_t> found;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (extension == nullptr || extension->present == 0)
        return found;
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

void letGo(xcb_connection_t* connection, const std::vector<xcb_input_device_id_t>& devices)
{
    for (const xcb_input_device_id_t device : devices)
        xcb_input_xi_ungrab_device(connection, XCB_CURRENT_TIME, device);
    xcb_flush(connection);
}

// Grabs each of `pointers` for `target`; whether the server gave them all.
// None is held when not.
bool grabAll(xcb_connection_t* connection, xcb_window_t target, const std::vector<xcb_input_device_id_t>& pointers)
{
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
    if (given.size() == pointers.size())
        return true;
    letGo(connection, given);
    return false;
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
    if (!grabAll(connection, static_cast<xcb_window_t>(window.winId()), pointers))
        return false;
    // The toolkit's grab through XInput 2, by this client on the same
    // devices, takes the place of ours with the events it reads, and it
    // knows then that it holds them.
    if (window.setMouseGrabEnabled(true))
        return true;
    // The toolkit grabs the core pointer instead (XInput 2 switched off for
    // it, or a server older than XInput 2.2), which the server refuses while
    // a grab of another kind holds the pointer, ours too. Ours has said the
    // pointer was free; let go of it, and the toolkit's core grab answers
    // for itself.
    letGo(connection, pointers);
    return window.setMouseGrabEnabled(true);
}

} // namespace platform
