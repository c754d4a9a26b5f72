// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/Pointer/PointerOriginalsFile.h"

#include "tests/TervalinInputAgent/Pointer/PointerTestWorld.h"

#include "VantrelCore/Store/AppGroupConfig.h"

#include <gtest/gtest.h>

#include <limits>

namespace tervalin::input_agent {
namespace {

using namespace testing;
namespace json = platform::json;

// Tests reading and writing of the saved pointer values with a real file in a temporary home. Some
// tests plant raw JSON through the world and load it, others save through the file object and look
// at what is on disk, so a fault in one direction cannot hide one in the other. `file` is built
// from the world's file manager, so `world` must stay declared first; sharing that manager is also
// how a write is made to fail.
class PointerOriginalsFileTest : public ::testing::Test {
protected:
    PointerTestWorld world;
    PointerOriginalsFile file{world.fileManager};
};

TEST_F(PointerOriginalsFileTest, LivesAmongTheSharedState)
{
    EXPECT_EQ(file.url(), vantrel::core::AppGroupConfig::sharedStateURL(*world.fileManager, "pointer-originals.json"));
    EXPECT_EQ(file.url().parent_path().filename(), "tervalin");
}

TEST_F(PointerOriginalsFileTest, LoadDropsFlatValuesAndServicesLeftEmpty)
{
    world.writeOriginalsFile(R"({"17":{"HIDPointerAcceleration":-1,"HIDPointerAccelerationMultiplier":1.5},)"
                             R"("18":{"HIDTrackpadAcceleration":-1.0},"19":{},)"
                             R"("mouse:1:2:unknown":{"HIDPointerAcceleration":3}})");
    // Entry 17 loses its -1 and keeps 1.5. Entry 18 held nothing but -1.0 and goes altogether, as
    // does the empty 19.
    EXPECT_EQ(file.load(), (PointerOriginals{
                               {"17", {{"HIDPointerAccelerationMultiplier", number(1.5)}}},
                               {"mouse:1:2:unknown", {{"HIDPointerAcceleration", number(3.0)}}},
                           }));
}

TEST_F(PointerOriginalsFileTest, LoadGivesNothingForAMissingOrMisshapenFile)
{
    EXPECT_EQ(file.load(), std::nullopt);
    // The last text has a sound entry 17, yet the null under 18 makes the whole load give nothing
    // rather than a part.
    for (const char* content : {"", "not json", "[]", R"({"17":1})", R"({"17":{"HIDPointerAcceleration":"0.5"}})",
                                R"({"17":{"HIDPointerAcceleration":0.5},"18":{"HIDPointerAcceleration":null}})"}) {
        SCOPED_TRACE(content);
        world.writeOriginalsFile(content);
        EXPECT_EQ(file.load(), std::nullopt);
    }
}

TEST_F(PointerOriginalsFileTest, SaveWritesTheNumbersOnlyAndReadsBack)
{
    // Text and infinity cannot be stored as JSON numbers: 18 vanishes with its one value, while 19
    // keeps its multiplier.
    const PointerOriginals originals{
        {"17", {{"HIDPointerAcceleration", HIDPropertyValue::integer(45056)},
                {"HIDPointerAccelerationMultiplier", number(0.75)}}},
        {"18", {{"HIDTrackpadAcceleration", HIDPropertyValue::text("curve")}}},
        {"19", {{"HIDPointerAcceleration", number(std::numeric_limits<double>::infinity())},
                {"HIDPointerAccelerationMultiplier", number(2.0)}}},
    };
    ASSERT_TRUE(file.save(originals)); // creates the folder too

    EXPECT_EQ(world.originalsFile(), json::parse(R"({"17":{"HIDPointerAcceleration":45056,)"
                                                 R"("HIDPointerAccelerationMultiplier":0.75},)"
                                                 R"("19":{"HIDPointerAccelerationMultiplier":2}})"));
    // The integer 45056 comes back as a floating value, so the kind of a number does not survive
    // the file.
    EXPECT_EQ(file.load(), (PointerOriginals{
                               {"17", {{"HIDPointerAcceleration", number(45056.0)},
                                       {"HIDPointerAccelerationMultiplier", number(0.75)}}},
                               {"19", {{"HIDPointerAccelerationMultiplier", number(2.0)}}},
                           }));
}

TEST_F(PointerOriginalsFileTest, FailedSaveKeepsThePreviousFile)
{
    ASSERT_TRUE(file.save({{"17", {{"HIDPointerAcceleration", number(0.5)}}}}));
    world.fileManager->writesFail = true;
    // The write throws inside the file manager, but save must report it as false.
    EXPECT_FALSE(file.save({}));
    EXPECT_EQ(world.originalsFile(), json::parse(R"({"17":{"HIDPointerAcceleration":0.5}})"));
}

} // namespace
} // namespace tervalin::input_agent
