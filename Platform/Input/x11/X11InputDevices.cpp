#include "Platform/Input/x11/X11InputDevices.h"

#include "Platform/X11/X11Reply.h"

#include <string_view>

namespace platform {

X11InputDevices X11InputDevices::query(xcb_connection_t* connection)
{
    X11InputDevices devices;
    auto reply = x11Reply(xcb_input_xi_query_device_reply(
        connection, xcb_input_xi_query_device(connection, XCB_INPUT_DEVICE_ALL), nullptr));
    if (!reply)
        return devices;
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
        if (slave.name.size() >= xtestSuffix.size() &&
            slave.name.compare(slave.name.size() - xtestSuffix.size(), xtestSuffix.size(), xtestSuffix) == 0)
            devices.xtestKeyboard = slave.id;
        else
            devices.physicalKeyboards.push_back(slave.id);
    }
    return devices;
}

} // namespace platform
