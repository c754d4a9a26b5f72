// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/Pointer/PointerDeviceIdentity.h"

#include "tests/TervalinInputAgent/Pointer/PointerTestWorld.h"

#include "Platform/Foundation/Identifiers/Uuid.h"

#include <gtest/gtest.h>

namespace tervalin::input_agent {
namespace {

using namespace testing;
using platform::HIDUsages;
using platform::SimHIDDevice;
using vantrel::core::DeviceClass;
using vantrel::core::PointerDeviceRecord;
using vantrel::core::PointerDeviceSignature;

// Checks how a HID service turns into a pointer device signature and then into a record. The
// fixture attaches a simulated device and hands back the service a client sees for it; a table of
// rows passes such services to pointerDeviceSignature and the result on to pointerDeviceRecord. A
// row without an expected record is a device that must give no signature. A last test covers a
// service without a registry number, whose ID differs at each call.
HIDPropertyValue integer(std::int64_t value) { return HIDPropertyValue::integer(value); }
HIDPropertyValue text(std::string value) { return HIDPropertyValue::text(std::move(value)); }

struct IdentityRow {
    const char* name;
    SimHIDDevice device;
    std::optional<PointerDeviceRecord> expected;
};

class PointerDeviceIdentityTest : public ::testing::Test {
protected:
    platform::SimHIDSystem hid;

    std::shared_ptr<platform::HIDService> serviceOf(SimHIDDevice device)
    {
        hid.attach(std::move(device));
        auto services = hid.createClient()->services().value();
        // Rows of one test attach to the same system, so the list grows; the device just attached
        // is taken from its end.
        return services.back();
    }
};

TEST_F(PointerDeviceIdentityTest, NamesEachServiceByClassNumbersAndProduct)
{
    const std::string vendor(HIDPropertyKeys::vendorID);
    const std::string productID(HIDPropertyKeys::productID);
    const std::string product(HIDPropertyKeys::product);
    const std::string transport(HIDPropertyKeys::transport);

    // With both vendor and product numbers the ID is built from them and the name, or "unknown"
    // when there is none. If either number is missing, the registry entry takes their place: the
    // trackpad with vendor 1452 alone becomes "trackpad:42". A property of the wrong kind counts
    // as absent, so a vendor given as text leads to "mouse:8" although product number 2 is still
    // recorded.
    const IdentityRow rows[] = {
        {"mouse with numbers and name",
         {{HIDUsages::mouse}, 10, {{vendor, integer(1133)}, {productID, integer(49271)}, {product, text("MX")},
                                   {transport, text("USB")}}},
         PointerDeviceRecord{{"mouse:1133:49271:MX", DeviceClass::mouse, 1133, 49271, "MX", "USB"}, "MX"}},
        {"mouse without a name",
         {{HIDUsages::mouse}, 11, {{vendor, integer(1)}, {productID, integer(2)}}},
         PointerDeviceRecord{{"mouse:1:2:unknown", DeviceClass::mouse, 1, 2, std::nullopt, std::nullopt}, "Mouse"}},
        {"trackpad without a product number",
         {{HIDUsages::touchPad}, 42, {{vendor, integer(1452)}}},
         PointerDeviceRecord{{"trackpad:42", DeviceClass::trackpad, 1452, std::nullopt, std::nullopt, std::nullopt},
                             "Trackpad"}},
        {"both usages count as a mouse",
         {{HIDUsages::touchPad, HIDUsages::mouse}, 7, {{product, text("Combo")}}},
         PointerDeviceRecord{{"mouse:7", DeviceClass::mouse, std::nullopt, std::nullopt, "Combo", std::nullopt},
                             "Combo"}},
        {"numbers of the wrong kind are no numbers",
         {{HIDUsages::mouse}, 8, {{vendor, text("1133")}, {productID, integer(2)}, {product, integer(5)}}},
         PointerDeviceRecord{{"mouse:8", DeviceClass::mouse, std::nullopt, 2, std::nullopt, std::nullopt}, "Mouse"}},
        {"floating numbers are taken whole",
         {{HIDUsages::mouse}, 9, {{vendor, number(1133.0)}, {productID, number(2.0)}}},
         PointerDeviceRecord{{"mouse:1133:2:unknown", DeviceClass::mouse, 1133, 2, std::nullopt, std::nullopt},
                             "Mouse"}},
        {"a keyboard is no pointer device", keyboard(3), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto signature = pointerDeviceSignature(*serviceOf(row.device));
        if (!row.expected) {
            EXPECT_EQ(signature, std::nullopt);
            // There is no signature to read for such a row, so the checks below must be skipped.
            continue;
        }
        ASSERT_TRUE(signature.has_value());
        EXPECT_EQ(pointerDeviceRecord(*signature), *row.expected);
    }
}

TEST_F(PointerDeviceIdentityTest, ServiceWithoutRegistryNumberIsSomeoneNewAtEveryLook)
{
    const auto service = serviceOf({{HIDUsages::mouse}, std::nullopt, {}});
    const auto first = pointerDeviceSignature(*service);
    const auto second = pointerDeviceSignature(*service);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->stableID, second->stableID);
    // A search limited to position 0 is a test for the prefix; it is an ASSERT because the substr
    // below cuts off those six characters.
    ASSERT_EQ(first->stableID.rfind("mouse:", 0), 0u);
    EXPECT_TRUE(platform::isCanonicalUuid(first->stableID.substr(6)));
}

} // namespace
} // namespace tervalin::input_agent
