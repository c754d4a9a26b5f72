// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/HID/x11/X11HIDSystem.h"

#include "Platform/Desktop/sim/SimObserverList.h"
#include "Platform/HID/HIDEventSystemClient.h"
#include "Platform/HID/HIDNotificationPort.h"
#include "Platform/HID/HIDUsage.h"
#include "Platform/X11/X11Extensions.h"
#include "Platform/X11/X11Reply.h"

#include <string_view>

namespace platform {

namespace {

// Presents the X server's input devices as HID services and its hierarchy events as arrival and
// departure notices. The system opens the connection, announces XInput 2 and selects hierarchy
// events; without that extension it hands out neither clients nor ports. A client queries the
// devices anew on each listing and wraps each in a service, while a port filters the event pump's
// stream and passes notices to handlers on its queue. Clients hold a plain reference to the
// system, so it must outlive them.
class X11HIDClient final : public HIDEventSystemClient {
public:
    explicit X11HIDClient(X11HIDSystem& system) : system_(system) {}

    // A failed device query shows up as an empty list, not as nothing. Devices without libinput's
    // properties are still listed, and keyboards are not checked for them.
    std::optional<std::vector<std::shared_ptr<HIDService>>> services() const override
    {
        std::vector<std::shared_ptr<HIDService>> services;
        for (auto& device : system_.devices()) {
            auto service = std::make_shared<X11HIDService>(system_.connection(), device);
            if (device.usage != HIDUsages::keyboard) {
                if (!service->hasAccelerationProperties())
                    system_.noteUntouchable(device, "acceleration properties; its pointer settings are left as they are");
                if (!service->hasNaturalScrolling())
                    system_.noteUntouchable(device, "natural scrolling; its scroll direction is left as it is");
            }
            services.push_back(std::move(service));
        }
        return services;
    }

private:
    X11HIDSystem& system_;
};

// Hierarchy events: a slave added or enabled is a device that appeared, one
// removed or disabled a device that went.
class X11HIDNotificationPort final : public HIDNotificationPort {
public:
    // The subscription captures this port, so the port must stay at one address and end the
    // subscription before its lists go.
    X11HIDNotificationPort(X11HIDSystem& system, std::shared_ptr<Queue> queue) : queue_(std::move(queue))
    {
        const std::uint8_t opcode = system.xinputOpcode();
        subscription_ = system.pump().subscribe([this, opcode](const xcb_generic_event_t& event) {
            const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
            // The top bit of the response type marks events sent by other clients and is masked
            // off. Event numbers are meaningful only within one extension, hence the opcode test
            // before the event type.
            if ((event.response_type & 0x7F) != XCB_GE_GENERIC || generic.extension != opcode ||
                generic.event_type != XCB_INPUT_HIERARCHY)
                return;
            const auto& hierarchy = reinterpret_cast<const xcb_input_hierarchy_event_t&>(event);
            constexpr std::uint32_t appeared = XCB_INPUT_HIERARCHY_MASK_SLAVE_ADDED | XCB_INPUT_HIERARCHY_MASK_DEVICE_ENABLED;
            constexpr std::uint32_t went = XCB_INPUT_HIERARCHY_MASK_SLAVE_REMOVED | XCB_INPUT_HIERARCHY_MASK_DEVICE_DISABLED;
            auto it = xcb_input_hierarchy_infos_iterator(&hierarchy);
            for (; it.rem > 0; xcb_input_hierarchy_info_next(&it)) {
                // Notices go out per entry: two devices added in one event give two. A device
                // reported as added and then enabled in separate events also gives two, so
                // handlers must bear repeats.
                if ((it.data->flags & appeared) != 0)
                    firstMatch_.notify();
                if ((it.data->flags & went) != 0)
                    terminated_.notify();
            }
        });
    }
    ~X11HIDNotificationPort() override { subscription_.cancel(); }

    HIDNotificationRegistration addDeviceNotification(HIDDeviceNotice kind, std::function<void()> handler) override
    {
        auto& list = kind == HIDDeviceNotice::firstMatch ? firstMatch_ : terminated_;
        // Status 0 means the registration succeeded.
        return HIDNotificationRegistration{0, list.add(queue_, std::move(handler))};
    }

private:
    const std::shared_ptr<Queue> queue_;
    SimObserverList<> firstMatch_;
    SimObserverList<> terminated_;
    Subscription subscription_;
};

} // namespace

// The opcode is stored before any port can be made, since ports copy it to recognise their events.
X11HIDSystem::X11HIDSystem(const std::string& displayName)
    : connection_(X11Connection::open(displayName)), log_("com.caldremon.tervalin.platform", "hid")
{
    if (auto xinput = announceXInput2(connection_->get())) {
        xinput_ = true;
        xinputOpcode_ = xinput->majorOpcode;
    }
    pump_ = std::make_unique<X11EventPump>(connection_);
    if (xinput_) {
        // The request expects the mask words directly behind the header, whose 1 says that one
        // word follows.
        struct Mask {
            xcb_input_event_mask_t head;
            std::uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_HIERARCHY};
        xcb_input_xi_select_events(connection_->get(), connection_->root(), 1, &mask.head);
        // A round trip, not a flush: the server orders requests only within
        // one connection, so a device that another client adds right after
        // this returns could otherwise come before the selection.
        connection_->sync();
    }
}

X11HIDSystem::~X11HIDSystem() = default;

std::shared_ptr<HIDEventSystemClient> X11HIDSystem::createClient()
{
    if (!xinput_)
        return nullptr;
    return std::make_shared<X11HIDClient>(*this);
}

std::unique_ptr<HIDNotificationPort> X11HIDSystem::createNotificationPort(std::shared_ptr<Queue> queue)
{
    if (!xinput_)
        return nullptr;
    return std::make_unique<X11HIDNotificationPort>(*this, std::move(queue));
}

// Besides the one query, each device that is kept costs further round trips for its properties. If
// the query fails the list is empty.
std::vector<X11HIDDevice> X11HIDSystem::devices() const
{
    std::vector<X11HIDDevice> devices;
    xcb_connection_t* c = connection_->get();
    auto reply = x11Reply(
        xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr));
    if (!reply)
        return devices;
    const X11DeviceProperties properties(*connection_);
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply.get()); it.rem > 0;
         xcb_input_xi_device_info_next(&it)) {
        const auto* info = it.data;
        // Master devices and slaves attached to no master are left out.
        if (info->type != XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER && info->type != XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD)
            continue;
        std::string name(xcb_input_xi_device_info_name(info),
                         static_cast<std::size_t>(xcb_input_xi_device_info_name_length(info)));
        // XTest's devices are other programs' input, no hardware.
        if (name.find("XTEST") != std::string::npos)
            continue;
        X11HIDDevice device;
        device.id = info->deviceid;
        if (info->type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD)
            device.usage = HIDUsages::keyboard;
        else if (properties.read(info->deviceid, "libinput Tapping Enabled"))
            device.usage = HIDUsages::touchPad;
        else
            device.usage = HIDUsages::mouse;
        std::string node;
        if (auto property = properties.read(info->deviceid, "Device Node"); property && property->format == 8)
            node.assign(property->items.begin(), property->items.end());
        // Must come before the name is moved away on the next line.
        device.registryID = X11HIDService::registryIDOf(info->deviceid, name, node);
        device.name = std::move(name);
        devices.push_back(std::move(device));
    }
    return devices;
}

// Every listing checks the devices again, so noted_ keeps the same message from being logged each
// time.
void X11HIDSystem::noteUntouchable(const X11HIDDevice& device, std::string_view lacking)
{
    {
        std::lock_guard lock(mutex_);
        // The lock is released before logging, so a slow log does not hold up other threads here.
        if (!noted_.emplace(device.registryID, std::string(lacking)).second)
            return;
    }
    log_.notice("Pointer device \"" + device.name + "\" has no libinput " + std::string(lacking));
}

} // namespace platform
