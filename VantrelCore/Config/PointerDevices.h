// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/EnumCases.h"

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::core {

enum class DeviceClass { mouse, trackpad };

template <>
struct CaseNames<DeviceClass> {
    static constexpr std::array<EnumCase<DeviceClass>, 2> cases{{
        {DeviceClass::mouse, "mouse"},
        {DeviceClass::trackpad, "trackpad"},
    }};
};

// Identity of one pointer device. `stableID` is built by the input agent and
// keys the per-device settings; the optional fields are written only when
// present and read as absent when missing or null.
struct PointerDeviceSignature {
    std::string stableID;
    DeviceClass deviceClass = DeviceClass::mouse;
    std::optional<std::int64_t> vendorID;
    std::optional<std::int64_t> productID;
    std::optional<std::string> productName;
    std::optional<std::string> transport;

    bool operator==(const PointerDeviceSignature&) const = default;
};

// One device the system has seen; identified by `signature.stableID`.
struct PointerDeviceRecord {
    PointerDeviceSignature signature;
    std::string displayName;

    const std::string& id() const { return signature.stableID; }

    bool operator==(const PointerDeviceRecord&) const = default;
};

PointerDeviceSignature decodePointerDeviceSignature(const platform::json::Reader& reader);
PointerDeviceRecord decodePointerDeviceRecord(const platform::json::Reader& reader);
platform::json::Value encode(const PointerDeviceSignature& signature);
platform::json::Value encode(const PointerDeviceRecord& record);

// The one order in which device lists are kept: every mouse before every
// trackpad, then by display name in natural order, then by stableID.
bool knownDeviceOrderBefore(const PointerDeviceRecord& lhs, const PointerDeviceRecord& rhs);

// The list without records whose stableID was already seen; the first one of
// each stableID is kept and the input order is not changed.
std::vector<PointerDeviceRecord> uniquePointerDevices(const std::vector<PointerDeviceRecord>& devices);

} // namespace vantrel::core

template <>
struct std::hash<vantrel::core::PointerDeviceSignature> {
    std::size_t operator()(const vantrel::core::PointerDeviceSignature& signature) const noexcept;
};
