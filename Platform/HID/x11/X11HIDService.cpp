// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/HID/x11/X11HIDService.h"

#include "Platform/HID/HIDPropertyKeys.h"
#include "Platform/HID/HIDUsage.h"
#include "Platform/X11/X11Reply.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Translates HID pointer settings to and from libinput's device properties. A read first confirms
// that the device number still belongs to the same device, then fetches the property and converts
// it; a write does the same check, alters what it read and sends it back. After a successful write
// the caller's value is kept beside the raw number sent, so a later read can return it exactly
// while the device still holds that raw number.
constexpr std::string_view accelProfile = "libinput Accel Profile Enabled";
constexpr std::string_view accelSpeed = "libinput Accel Speed";
constexpr std::string_view naturalScroll = "libinput Natural Scrolling Enabled";
constexpr std::string_view scrollDistance = "libinput Scrolling Pixel Distance";
constexpr std::string_view scrollDistanceDefault = "libinput Scrolling Pixel Distance Default";
constexpr std::string_view productIDs = "Device Product ID";
constexpr double adaptiveAcceleration = 0.6875;
// The finger movement, in libinput's pixels, that the driver accepts for
// one wheel click of scrolling; it refuses anything outside.
constexpr double shortestScrollDistance = 10;
constexpr double longestScrollDistance = 50;

} // namespace

// Both the device listing and stillThere() use this, so they must pass the name and node in the
// same form, or a present device would count as gone.
std::uint64_t X11HIDService::registryIDOf(xcb_input_device_id_t id, const std::string& name, const std::string& node)
{
    // FNV-1a over what tells devices apart, with the device number in the
    // low byte.
    std::uint64_t hash = 14695981039346656037ull;
    // The zero byte between the two strings keeps "ab" with "c" apart from "a" with "bc".
    for (char c : name + '\0' + node) {
        hash ^= static_cast<unsigned char>(c);
        // Unsigned overflow wraps modulo 2^64, which the hash relies on.
        hash *= 1099511628211ull;
    }
    // The hash gives up its own low byte: device 12 always ends in 0x0C, so two devices with the
    // same name and node still differ.
    return (hash & ~std::uint64_t{0xFF}) | (id & 0xFF);
}

// The connection must not be null, and connection_ has to stay declared before properties_, which
// binds to the object it points to.
X11HIDService::X11HIDService(std::shared_ptr<X11Connection> connection, X11HIDDevice device)
    : connection_(std::move(connection)), properties_(*connection_), device_(std::move(device))
{
}

// The server can give a freed number to another device, so finding the number is not enough: name
// and node are read again and must hash to the stored ID.
bool X11HIDService::stillThere() const
{
    xcb_connection_t* c = connection_->get();
    auto reply = x11Reply(xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, device_.id), nullptr));
    if (!reply)
        return false;
    auto it = xcb_input_xi_query_device_infos_iterator(reply.get());
    if (it.rem == 0)
        return false;
    const std::string name(xcb_input_xi_device_info_name(it.data),
                           static_cast<std::size_t>(xcb_input_xi_device_info_name_length(it.data)));
    std::string node;
    // Without a readable node the string stays empty, as it does when the devices are listed.
    if (auto property = properties_.read(device_.id, "Device Node"); property && property->format == 8)
        node.assign(property->items.begin(), property->items.end());
    return registryIDOf(device_.id, name, node) == device_.registryID;
}

bool X11HIDService::isAccelerationKey(std::string_view key) const
{
    return (key == HIDPropertyKeys::pointerAcceleration && device_.usage == HIDUsages::mouse) ||
        (key == HIDPropertyKeys::trackpadAcceleration && device_.usage == HIDUsages::touchPad);
}

bool X11HIDService::isScrollSpeedKey(std::string_view key) const
{
    // On a mouse the distance steers only scrolling with a held button,
    // never the wheel.
    return key == HIDPropertyKeys::scrollSpeedMultiplier && device_.usage == HIDUsages::touchPad;
}

bool X11HIDService::hasAccelerationProperties() const
{
    return properties_.read(device_.id, accelProfile).has_value() &&
        properties_.read(device_.id, accelSpeed).has_value();
}

bool X11HIDService::hasNaturalScrolling() const
{
    return properties_.read(device_.id, naturalScroll).has_value();
}

// Rounding and clamping lose the caller's number. With a default distance of 15, a multiplier of
// 0.9 is sent as 17, which would read back as about 0.88; the stored pair returns 0.9. Once
// something else changes the distance, the raw numbers differ and the device's value is used.
std::optional<HIDPropertyValue> X11HIDService::asWritten(std::string_view key, std::uint32_t raw) const
{
    std::lock_guard lock(mutex_);
    auto found = written_.find(key);
    if (found != written_.end() && found->second.second == raw)
        return found->second.first;
    return std::nullopt;
}

// An unknown key, a missing property and a property of unexpected shape all give nothing.
std::optional<HIDPropertyValue> X11HIDService::property(std::string_view key) const
{
    if (!stillThere())
        return std::nullopt;
    if (key == HIDPropertyKeys::product)
        return HIDPropertyValue::text(device_.name);
    if (key == HIDPropertyKeys::vendorID || key == HIDPropertyKeys::productID) {
        auto ids = properties_.read(device_.id, productIDs);
        if (!ids || ids->format != 32 || ids->items.size() < 2)
            return std::nullopt;
        // The first item is the vendor, the second the product.
        return HIDPropertyValue::integer(ids->items[key == HIDPropertyKeys::vendorID ? 0 : 1]);
    }
    if (isAccelerationKey(key)) {
        auto profile = properties_.read(device_.id, accelProfile);
        if (!profile || profile->items.size() < 2)
            return std::nullopt;
        // Item 1 is the flat profile's switch. Any negative number written turns it on, so -3
        // reads back as -3 here but as -1 through another service object.
        const std::uint32_t flat = profile->items[1];
        if (auto written = asWritten(key, flat))
            return written;
        return HIDPropertyValue::floating(flat != 0 ? -1.0 : adaptiveAcceleration);
    }
    if (key == HIDPropertyKeys::pointerAccelerationMultiplier) {
        auto speed = properties_.read(device_.id, accelSpeed);
        if (!speed || speed->format != 32 || speed->items.empty())
            return std::nullopt;
        if (auto written = asWritten(key, speed->items[0]))
            return written;
        // Inverse of the write: a speed of 0.5 gives 2^1, a multiplier of 2.
        return HIDPropertyValue::floating(std::exp2(2.0 * X11DeviceProperties::asFloat(speed->items[0])));
    }
    if (key == HIDPropertyKeys::naturalScrolling) {
        auto natural = properties_.read(device_.id, naturalScroll);
        if (!natural || natural->items.empty())
            return std::nullopt;
        return HIDPropertyValue::floating(natural->items[0] != 0 ? 1.0 : 0.0);
    }
    if (isScrollSpeedKey(key)) {
        auto distance = properties_.read(device_.id, scrollDistance);
        auto base = properties_.read(device_.id, scrollDistanceDefault);
        // The zero check guards the division below.
        if (!distance || !base || distance->items.empty() || base->items.empty() || distance->items[0] == 0)
            return std::nullopt;
        if (auto written = asWritten(key, distance->items[0]))
            return written;
        return HIDPropertyValue::floating(static_cast<double>(base->items[0]) / distance->items[0]);
    }
    return std::nullopt;
}

bool X11HIDService::setProperty(std::string_view key, const HIDPropertyValue& value)
{
    const auto number = value.number();
    // Infinity and NaN stop here, before they reach the logarithm or the rounding.
    if (!number || !std::isfinite(*number) || !stillThere())
        return false;
    std::uint32_t raw = 0;
    if (isAccelerationKey(key)) {
        auto profile = properties_.read(device_.id, accelProfile);
        if (!profile || profile->items.size() < 2)
            return false;
        // One profile at a time: adaptive, flat (and custom, where there is one).
        const bool flat = *number < 0;
        // Clearing all items first leaves exactly one on and keeps the array's length. With three
        // profiles, -1 turns 1,0,0 into 0,1,0.
        std::fill(profile->items.begin(), profile->items.end(), 0u);
        profile->items[flat ? 1 : 0] = 1;
        raw = flat ? 1 : 0;
        if (!properties_.write(device_.id, accelProfile, *profile))
            return false;
    } else if (key == HIDPropertyKeys::pointerAccelerationMultiplier) {
        auto speed = properties_.read(device_.id, accelSpeed);
        if (!speed || speed->format != 32 || speed->items.empty() || *number <= 0)
            return false;
        // A multiplier of 2 gives 0.5; 8 gives 1.5 and is clamped to 1, the speed for 4. Zero and
        // negative numbers were refused above, as they have no usable logarithm.
        const double s = std::clamp(std::log2(*number) / 2.0, -1.0, 1.0);
        raw = X11DeviceProperties::floatBits(static_cast<float>(s));
        // Only the items change; type and format go back as the server reported them.
        speed->items = {raw};
        if (!properties_.write(device_.id, accelSpeed, *speed))
            return false;
    } else if (key == HIDPropertyKeys::naturalScrolling) {
        auto natural = properties_.read(device_.id, naturalScroll);
        if (!natural || natural->items.empty())
            return false;
        raw = *number != 0 ? 1 : 0;
        natural->items = {raw};
        if (!properties_.write(device_.id, naturalScroll, *natural))
            return false;
    } else if (isScrollSpeedKey(key)) {
        auto distance = properties_.read(device_.id, scrollDistance);
        auto base = properties_.read(device_.id, scrollDistanceDefault);
        if (!distance || !base || distance->items.empty() || base->items.empty() || *number <= 0)
            return false;
        // Faster scrolling is a shorter distance per click.
        const double wanted = std::clamp(base->items[0] / *number, shortestScrollDistance, longestScrollDistance);
        // With a default of 15, a multiplier of 2 asks for 7.5 and is raised to 10, while 0.5
        // gives 30.
        raw = static_cast<std::uint32_t>(std::lround(wanted));
        distance->items = {raw};
        if (!properties_.write(device_.id, scrollDistance, *distance))
            return false;
    } else {
        return false;
    }
    // Reached only after the server took the write, so a refused value is never remembered. The
    // lock covers the map alone, not the round trips.
    std::lock_guard lock(mutex_);
    written_.insert_or_assign(std::string(key), std::pair(value, raw));
    return true;
}

} // namespace platform
