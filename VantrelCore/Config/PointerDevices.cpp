// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/PointerDevices.h"

#include "VantrelCore/Config/NaturalOrder.h"

#include <functional>
#include <unordered_set>

namespace vantrel::core {

using platform::json::Object;
using platform::json::Reader;
using platform::json::Value;

// Converts device identities and records to and from JSON, and supplies the ordering, duplicate
// removal and hashing used on them. A record nests its signature under its own key, so the record
// coders call the signature coders. Two notions of sameness apply: duplicate removal looks at
// stableID alone, while the hash covers the whole signature, as its equality does.
PointerDeviceSignature decodePointerDeviceSignature(const Reader& reader)
{
    reader.object();
    PointerDeviceSignature signature;
    signature.stableID = reader.member("stableID").string();
    signature.deviceClass = decodeCase<DeviceClass>(reader.member("deviceClass"));
    signature.vendorID = reader.member("vendorID").optionalInteger();
    signature.productID = reader.member("productID").optionalInteger();
    signature.productName = reader.member("productName").optionalString();
    signature.transport = reader.member("transport").optionalString();
    return signature;
}

PointerDeviceRecord decodePointerDeviceRecord(const Reader& reader)
{
    reader.object();
    PointerDeviceRecord record;
    record.signature = decodePointerDeviceSignature(reader.member("signature"));
    record.displayName = reader.member("displayName").string();
    return record;
}

Value encode(const PointerDeviceSignature& signature)
{
    Object object;
    object.emplace("stableID", signature.stableID);
    object.emplace("deviceClass", encodeCase(signature.deviceClass));
    if (signature.vendorID)
        object.emplace("vendorID", *signature.vendorID);
    if (signature.productID)
        object.emplace("productID", *signature.productID);
    if (signature.productName)
        object.emplace("productName", *signature.productName);
    if (signature.transport)
        object.emplace("transport", *signature.transport);
    return object;
}

Value encode(const PointerDeviceRecord& record)
{
    Object object;
    object.emplace("signature", encode(record.signature));
    object.emplace("displayName", record.displayName);
    return object;
}

// Each criterion decides only when the ones before it tie. Two records equal in all three give
// false both ways, as a comparison for std::sort must.
bool knownDeviceOrderBefore(const PointerDeviceRecord& lhs, const PointerDeviceRecord& rhs)
{
    if (lhs.signature.deviceClass != rhs.signature.deviceClass)
        return rawValue(lhs.signature.deviceClass) < rawValue(rhs.signature.deviceClass);
    // Any nonzero result settles the order and its sign gives the direction. Zero falls through:
    // two devices with the same name and IDs "a" and "b" are ordered "a", "b".
    if (int byName = naturalCompare(lhs.displayName, rhs.displayName))
        return byName < 0;
    return lhs.signature.stableID < rhs.signature.stableID;
}

std::vector<PointerDeviceRecord> uniquePointerDevices(const std::vector<PointerDeviceRecord>& devices)
{
    std::vector<PointerDeviceRecord> result;
    std::unordered_set<std::string> seen;
    for (const auto& device : devices) {
        // insert reports true only for an ID not yet in the set, so IDs a, b, a give a, b. Records
        // with an empty stableID count as duplicates of each other too.
        if (seen.insert(device.signature.stableID).second)
            result.push_back(device);
    }
    return result;
}

} // namespace vantrel::core

// Uses the same fields as the defaulted operator==, so equal signatures get equal hashes. A field
// taken out of the comparison must be taken out here as well, or equal signatures could hash
// differently.
std::size_t std::hash<vantrel::core::PointerDeviceSignature>::operator()(
    const vantrel::core::PointerDeviceSignature& signature) const noexcept
{
    std::size_t seed = std::hash<std::string>{}(signature.stableID);
    // Each step mixes the new value with the seed so far, so the order of the calls below affects
    // the result.
    auto combine = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    combine(static_cast<std::size_t>(signature.deviceClass));
    // std::hash accepts an empty optional, so absent fields need no branch.
    combine(std::hash<std::optional<std::int64_t>>{}(signature.vendorID));
    combine(std::hash<std::optional<std::int64_t>>{}(signature.productID));
    combine(std::hash<std::optional<std::string>>{}(signature.productName));
    combine(std::hash<std::optional<std::string>>{}(signature.transport));
    return seed;
}
