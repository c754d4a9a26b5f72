// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11InputDevices.h"

#include "Platform/X11/X11Reply.h"

#include <string_view>

namespace platform {

// Walks the device's input classes and reads the key class's bitmap. Without a reply the vector
// still has 256 entries, all up, so keysLeftDown can index it with any keycode and takes an
// unanswered device as holding nothing.
std::vector<bool> X11InputDevices::keysDown(xcb_connection_t* connection, xcb_input_device_id_t device)
{
    std::vector<bool> down(256, false);
    auto reply = x11Reply(
        xcb_input_query_device_state_reply(connection, xcb_input_query_device_state(connection, device), nullptr));
    if (!reply)
        return down;
    for (auto it = xcb_input_query_device_state_classes_iterator(reply.get()); it.rem > 0;
         xcb_input_input_state_next(&it)) {
        if (it.data->class_id != XCB_INPUT_INPUT_CLASS_KEY)
            continue;
        // The class id checked above says which structure lies behind the generic one, so the cast
        // holds only after that check.
        const auto* keys = reinterpret_cast<const xcb_input_key_state_t*>(it.data);
        // One bit per keycode, lowest bit first: keycode 38 is bit 6 of byte 4.
        for (std::size_t keycode = 0; keycode < 256; ++keycode)
            down[keycode] = (keys->keys[keycode / 8] & (1u << (keycode % 8))) != 0;
    }
    return down;
}

X11InputDevices X11InputDevices::query(xcb_connection_t* connection)
{
    X11InputDevices devices;
    auto reply = x11Reply(xcb_input_xi_query_device_reply(
        connection, xcb_input_xi_query_device(connection, XCB_INPUT_DEVICE_ALL), nullptr));
    if (!reply)
        return devices;
    // Slaves are gathered first and sorted after the loop: which of them belong to us depends on
    // the master keyboard, which the reply may list after them.
    struct Slave {
        xcb_input_device_id_t id;
        xcb_input_device_id_t attachment;
        std::string name;
    };
    std::vector<Slave> slaves;
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply.get()); it.rem > 0;
         xcb_input_xi_device_info_next(&it)) {
        const xcb_input_xi_device_info_t* info = it.data;
        const std::string name(xcb_input_xi_device_info_name(info),
                               static_cast<std::size_t>(xcb_input_xi_device_info_name_length(info)));
        // The first master keyboard listed is taken, and later ones leave it alone. A master
        // keyboard's attachment is the master pointer paired with it.
        if (info->type == XCB_INPUT_DEVICE_TYPE_MASTER_KEYBOARD && devices.masterKeyboard == 0) {
            devices.masterKeyboard = info->deviceid;
            devices.masterPointer = info->attachment;
        } else if (info->type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD) {
            slaves.push_back(Slave{info->deviceid, info->attachment, name});
        }
    }
    constexpr std::string_view xtestSuffix = "XTEST keyboard";
    for (const auto& slave : slaves) {
        if (slave.attachment != devices.masterKeyboard)
            continue;
        // The size is compared first, as the subtraction would wrap round for a name shorter than
        // the suffix.
        if (slave.name.size() >= xtestSuffix.size() &&
            slave.name.compare(slave.name.size() - xtestSuffix.size(), xtestSuffix.size(), xtestSuffix) == 0)
            devices.xtestKeyboard = slave.id;
        else
            devices.physicalKeyboards.push_back(slave.id);
    }
    return devices;
}

X11InputDevices::KeysLeftDown X11InputDevices::keysLeftDown(xcb_connection_t* connection,
                                                            const std::vector<X11OwedKey>& owed) const
{
    // Each device is asked in a round trip of its own, so a key may change between two answers.
    KeysLeftDown left;
    const auto xtest = keysDown(connection, xtestKeyboard);
    std::vector<bool> users(256, false);
    for (auto device : physicalKeyboards) {
        const auto down = keysDown(connection, device);
        for (std::size_t keycode = 0; keycode < 256; ++keycode) {
            if (down[keycode])
                users[keycode] = true;
        }
        // Only keys owed on a keyboard still listed here are looked at; those of a keyboard since
        // detached drop out.
        for (const auto& key : owed) {
            if (key.device == device && down[key.keycode])
                left.now.push_back(key);
        }
    }
    // Every key XTest's keyboard holds, ours or not: another program's key
    // left down there would swallow our next press of it just the same.
    for (std::size_t keycode = 8; keycode < 256; ++keycode) {
        if (!xtest[keycode])
            continue;
        const auto key = static_cast<xcb_keycode_t>(keycode);
        // With keycode 38 down on XTest's keyboard, a user's keyboard holding 38 as well puts it
        // in atUsersRelease; otherwise it goes into now, after the owed keys.
        if (users[keycode])
            left.atUsersRelease.push_back(key);
        else
            left.now.push_back({xtestKeyboard, key});
    }
    return left;
}

} // namespace platform
