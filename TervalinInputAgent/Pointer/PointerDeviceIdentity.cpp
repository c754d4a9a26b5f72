// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/Pointer/PointerDeviceIdentity.h"

#include "Platform/Foundation/Identifiers/Uuid.h"
#include "Platform/HID/HIDPropertyKeys.h"

#include <string>

namespace tervalin::input_agent {

using platform::HIDPropertyKeys;
using vantrel::core::DeviceClass;
using vantrel::core::PointerDeviceRecord;
using vantrel::core::PointerDeviceSignature;

namespace {

// A property that is absent and one whose value is not an integer both come back as nothing, so
// callers need only one check.
std::optional<std::int64_t> integerProperty(const platform::HIDService& service, std::string_view key)
{
    const auto value = service.property(key);
    return value ? value->integerValue() : std::nullopt;
}

std::optional<std::string> textProperty(const platform::HIDService& service, std::string_view key)
{
    const auto value = service.property(key);
    return value ? value->textValue() : std::nullopt;
}

std::optional<DeviceClass> deviceClassOf(const platform::HIDService& service)
{
    // The mouse usage is asked first, so a service that conforms to both usages counts as a mouse.
    if (service.conformsTo(platform::HIDUsages::mouse))
        return DeviceClass::mouse;
    if (service.conformsTo(platform::HIDUsages::touchPad))
        return DeviceClass::trackpad;
    return std::nullopt;
}

} // namespace

std::optional<PointerDeviceSignature> pointerDeviceSignature(const platform::HIDService& service)
{
    // The class comes first because the ID starts with it; a service of neither class is turned
    // away before any property is read.
    const auto deviceClass = deviceClassOf(service);
    if (!deviceClass)
        return std::nullopt;

    PointerDeviceSignature signature;
    signature.deviceClass = *deviceClass;
    signature.vendorID = integerProperty(service, HIDPropertyKeys::vendorID);
    signature.productID = integerProperty(service, HIDPropertyKeys::productID);
    signature.productName = textProperty(service, HIDPropertyKeys::product);
    signature.transport = textProperty(service, HIDPropertyKeys::transport);

    const std::string classWord(vantrel::core::rawValue(*deviceClass));
    // One number alone is not enough: with a vendor but no product the other branch runs. Vendor
    // 10 and product 20 without a name give "<class>:10:20:unknown", and two devices of the same
    // class, numbers and name get the same ID.
    if (signature.vendorID && signature.productID) {
        signature.stableID = classWord + ":" + std::to_string(*signature.vendorID) + ":" +
                             std::to_string(*signature.productID) + ":" + signature.productName.value_or("unknown");
    } else {
        // The UUID is made anew on each call, so asking twice about a service without a registry
        // entry gives two different IDs.
        const auto registryEntry = service.registryEntryID();
        signature.stableID =
            classWord + ":" + (registryEntry ? std::to_string(*registryEntry) : platform::makeUuid());
    }
    return signature;
}

PointerDeviceRecord pointerDeviceRecord(const PointerDeviceSignature& signature)
{
    // The fallback goes only into the record's name; the signature inside keeps its empty
    // productName.
    const char* fallback = signature.deviceClass == DeviceClass::trackpad ? "Trackpad" : "Mouse";
    return {signature, signature.productName.value_or(fallback)};
}

} // namespace tervalin::input_agent
