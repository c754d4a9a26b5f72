// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Geometry/SnapWindowRequest.h"
#include "VantrelCore/Geometry/TaskbarAppCommand.h"
#include "VantrelCore/Geometry/TaskbarClickRequest.h"
#include "VantrelCore/Geometry/TaskbarWindowRequests.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel::core {
namespace {

using platform::json::DecodeError;
using platform::json::Reader;

// Checks the JSON form of window records and of the taskbar and snap requests, then the table that
// decides what a taskbar click does. Most record tests encode a value, compare or reparse its
// compact text, and expect an equal value back; broken payloads must end in a DecodeError. compact
// and decodeText are the two directions of that path. Exact text comparisons rely on the members
// being written in alphabetical order.
std::string compact(const platform::json::Value& value)
{
    return platform::json::write(value, platform::json::WriteStyle::compact);
}

// Decodes from text, the way a payload arrives.
template <typename Decode>
auto decodeText(const std::string& text, Decode decode)
{
    // A named local keeps the parsed document alive until decode has returned.
    const auto document = platform::json::parse(text);
    return decode(Reader(document));
}

// The two flags at the end are isMinimized and then isFrontmost, as the expected JSON below shows.
const VantrelWindowRecord safariWindow{4711, 312, "com.apple.Safari", "Safari", "Start Page", false, true};
// The opposite in each optional or boolean field: no bundle, minimised, not frontmost. The process
// number -1 and the empty title are ordinary values that must survive.
const VantrelWindowRecord bareWindow{12, -1, std::nullopt, "Tool", "", true, false};

TEST(WindowRecord, WritesEveryFieldAndLeavesAnAbsentBundleOut)
{
    EXPECT_EQ(compact(encode(safariWindow)),
              R"({"appName":"Safari","bundleID":"com.apple.Safari","isFrontmost":true,"isMinimized":false,)"
              R"("processID":312,"title":"Start Page","windowID":4711})");
    const auto bare = encode(bareWindow);
    // Six of the seven members remain: the absent bundle is dropped, while the empty title is
    // still written.
    EXPECT_EQ(bare.asObject().size(), 6u);
    EXPECT_EQ(bare.find("bundleID"), nullptr);
    EXPECT_EQ(decodeText(compact(bare), decodeWindowRecord), bareWindow);
    EXPECT_EQ(safariWindow.id(), 4711u);
}

TEST(WindowRecord, AcceptsAMissingOrNullBundleAndIgnoresUnknownMembers)
{
    // Has no braces, so that each case can add members before closing the object.
    const std::string base = R"("windowID":12,"processID":-1,"appName":"Tool","title":"","isMinimized":true,)"
                             R"("isFrontmost":false)";
    EXPECT_EQ(decodeText("{" + base + "}", decodeWindowRecord), bareWindow);
    EXPECT_EQ(decodeText("{" + base + R"(,"bundleID":null,"extra":[1]})", decodeWindowRecord), bareWindow);
}

// One payload with a single fault, and the path the error has to carry.
struct BadRecord {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char* json;
    const char* path;
};

class WindowRecordRejects : public ::testing::TestWithParam<BadRecord> {};

TEST_P(WindowRecordRejects, NamesTheOffendingMember)
{
    try {
        decodeText(GetParam().json, decodeWindowRecord);
        // Reached only if nothing was thrown; without it a decoder that accepts the payload would
        // pass.
        FAIL() << "decoded";
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.path(), GetParam().path);
    }
}

// Each payload is complete but for one member. The process number 4294967296 is 2^32, one more
// than even an unsigned 32-bit number can hold, so it has to be refused and not cut down to 0. An
// optional bundle may be missing or null, yet a number in its place is an error.
INSTANTIATE_TEST_SUITE_P(
    Payloads, WindowRecordRejects,
    ::testing::Values(
        BadRecord{"MissingTitle",
                  R"({"windowID":1,"processID":2,"appName":"A","isMinimized":false,"isFrontmost":false})", "title"},
        BadRecord{"NegativeWindowNumber",
                  R"({"windowID":-1,"processID":2,"appName":"A","title":"","isMinimized":false,"isFrontmost":false})",
                  "windowID"},
        BadRecord{"ProcessBeyond32Bits",
                  R"({"windowID":1,"processID":4294967296,"appName":"A","title":"","isMinimized":false,)"
                  R"("isFrontmost":false})",
                  "processID"},
        BadRecord{"BundleOfTheWrongKind",
                  R"({"windowID":1,"processID":2,"bundleID":7,"appName":"A","title":"","isMinimized":false,)"
                  R"("isFrontmost":false})",
                  "bundleID"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(WindowRecordList, RoundTripsAndNamesTheElementThatFails)
{
    const std::vector<VantrelWindowRecord> windows{safariWindow, bareWindow};
    EXPECT_EQ(decodeText(compact(encode(windows)), decodeWindowRecords), windows);
    try {
        // The second element has a window number and nothing else. The path counts elements from 0
        // and names processID, the first of its missing members to be noticed, so the order in
        // which the decoder reads members matters here.
        decodeText(R"([)" + compact(encode(safariWindow)) + R"(,{"windowID":1}])", decodeWindowRecords);
        FAIL() << "decoded";
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.path(), "[1].processID");
    }
}

TEST(TaskbarClickRequest, WithNeitherWindowNorBundleCarriesOnlyTheBehaviour)
{
    // Window first, then bundle, then behaviour. Both absent members are left out when encoding,
    // and a null window decodes to the same request.
    const TaskbarClickRequest request{std::nullopt, std::nullopt, TaskbarClickBehavior::raiseOnly};
    EXPECT_EQ(compact(encode(request)), R"({"clickBehavior":"raiseOnly"})");
    EXPECT_EQ(decodeText(R"({"clickBehavior":"raiseOnly","window":null})", decodeTaskbarClickRequest), request);
}

TEST(TaskbarClickRequest, RoundTripsWithAWindow)
{
    const TaskbarClickRequest request{safariWindow, "com.apple.Safari", TaskbarClickBehavior::minimizeAll};
    EXPECT_EQ(decodeText(compact(encode(request)), decodeTaskbarClickRequest), request);
    // The behaviour has no default: a payload without it is refused, and so is an unknown
    // spelling.
    EXPECT_THROW(decodeText(R"({"bundleID":"x"})", decodeTaskbarClickRequest), DecodeError);
    EXPECT_THROW(decodeText(R"({"clickBehavior":"minimise"})", decodeTaskbarClickRequest), DecodeError);
}

TEST(TaskbarPreviewRequest, WithoutAListTheGroupIsTheHoveredWindow)
{
    const TaskbarPreviewRequest single(safariWindow);
    EXPECT_EQ(single.windows, std::vector{safariWindow});
    // A list passed in is taken as it is: the hovered window is already in it and isn't added
    // again, so the group has two windows.
    const TaskbarPreviewRequest group(safariWindow, std::vector{bareWindow, safariWindow});
    EXPECT_EQ(group.windows.size(), 2u);
    EXPECT_EQ(decodeText(compact(encode(group)), decodeTaskbarPreviewRequest), group);
    // The list is required on the wire.
    EXPECT_THROW(decodeText(R"({"window":)" + compact(encode(safariWindow)) + "}", decodeTaskbarPreviewRequest),
                 DecodeError);
}

TEST(TaskbarWindowAndReminimizeRequests, RoundTrip)
{
    const TaskbarWindowRequest close{bareWindow};
    EXPECT_EQ(decodeText(compact(encode(close)), decodeTaskbarWindowRequest), close);
    // The dash outside ASCII checks that the writer and the parser agree on such text.
    const ReminimizeWindowsRequest reminimize{"com.apple.mail", {"Inbox", "Drafts \u2014 1"}};
    EXPECT_EQ(decodeText(compact(encode(reminimize)), decodeReminimizeWindowsRequest), reminimize);
    // One title of the wrong kind fails the whole request; the good one before it isn't kept.
    EXPECT_THROW(decodeText(R"({"bundleID":"com.apple.mail","titles":["a",3]})", decodeReminimizeWindowsRequest),
                 DecodeError);
}

TEST(TaskbarAppCommandRequest, OmitsAnAbsentMenuPathAndRoundTrips)
{
    // Command, window, bundle and menu path, in that order; the two absent ones don't appear in
    // the text.
    const TaskbarAppCommandRequest request{TaskbarAppCommand::openClipboardPath, std::nullopt, "com.apple.finder",
                                           std::nullopt};
    const std::string text = compact(encode(request));
    EXPECT_EQ(text, R"({"bundleID":"com.apple.finder","command":"openClipboardPath"})");
    EXPECT_EQ(decodeText(text, decodeTaskbarAppCommandRequest), request);

    const TaskbarAppCommandRequest menu{TaskbarAppCommand::menuItem, safariWindow, "com.apple.Safari",
                                        std::vector<std::string>{"File", "New Private Window"}};
    EXPECT_EQ(decodeText(compact(encode(menu)), decodeTaskbarAppCommandRequest), menu);
}

// There is no fallback command: an unknown name throws even though the bundle beside it is valid.
TEST(TaskbarAppCommandRequest, AnUnknownCommandFailsTheWholeRequest)
{
    EXPECT_THROW(decodeText(R"({"command":"copy","bundleID":"com.apple.finder"})", decodeTaskbarAppCommandRequest),
                 DecodeError);
}

// Pins the names that requests carry as text, together with the order of allCases. Renaming a case
// changes what existing payloads mean, and a new case has to be added here.
TEST(TaskbarAppCommand, CasesKeepTheirOrderAndNames)
{
    std::vector<std::string> names;
    for (auto command : allCases<TaskbarAppCommand>())
        names.emplace_back(rawValue(command));
    EXPECT_EQ(names, (std::vector<std::string>{"newWindow", "newPrivateWindow", "openClipboardPath", "showAllWindows",
                                               "minimizeAll", "hide", "quit", "menuItem"}));
}

TEST(TaskbarAppMenu, RequestAndActionsRoundTrip)
{
    // Neither window nor bundle is required, so the empty object is a valid request.
    const TaskbarAppMenuRequest empty{};
    EXPECT_EQ(compact(encode(empty)), "{}");
    EXPECT_EQ(decodeText("{}", decodeTaskbarAppMenuRequest), empty);
    const TaskbarAppMenuRequest request{safariWindow, "com.apple.Safari"};
    EXPECT_EQ(decodeText(compact(encode(request)), decodeTaskbarAppMenuRequest), request);

    const std::vector<TaskbarAppMenuAction> actions{
        {"new", "New Window", TaskbarAppCommand::newWindow, std::nullopt},
        {"menu:History/Show All", "Show All History", TaskbarAppCommand::menuItem,
         std::vector<std::string>{"History", "Show All History"}},
    };
    const std::string text = compact(encode(actions));
    // Equal first and last positions mean at most one occurrence; the round trip on the next line
    // shows that the menu item's path is really there.
    EXPECT_EQ(text.find(R"("menuPath")"), text.rfind(R"("menuPath")")); // only the menu item has one
    EXPECT_EQ(decodeText(text, decodeTaskbarAppMenuActions), actions);
    // The title is missing, and an action can't be decoded without one.
    EXPECT_THROW(decodeText(R"([{"id":"x","command":"quit"}])", decodeTaskbarAppMenuActions), DecodeError);
}

TEST(SnapWindowRequest, RoundTripsAndRefusesAnUnknownDirection)
{
    const SnapWindowRequest request{SnapTilingDirection::down, true};
    EXPECT_EQ(compact(encode(request)), R"({"direction":"down","moveAcrossDisplay":true})");
    EXPECT_EQ(decodeText(compact(encode(request)), decodeSnapWindowRequest), request);
    EXPECT_THROW(decodeText(R"({"direction":"north","moveAcrossDisplay":false})", decodeSnapWindowRequest),
                 DecodeError);
    // The flag is required too; it doesn't default to false.
    EXPECT_THROW(decodeText(R"({"direction":"up"})", decodeSnapWindowRequest), DecodeError);
}

// --- Click decision

struct ClickCase {
    // The three states of the app, the user's chosen behaviour, and the action that must follow
    // from them.
    bool isRunning;
    bool isFrontmost;
    bool isMinimized;
    TaskbarClickBehavior behavior;
    TaskbarClickAction expected;
};

class TaskbarClickDecision : public ::testing::TestWithParam<ClickCase> {};

// The states are asked in a fixed order, and the chosen behaviour counts only for a running app
// that is in front and not minimised.
TEST_P(TaskbarClickDecision, FirstMatchingRowDecides)
{
    const auto& c = GetParam();
    EXPECT_EQ(taskbarClickAction(c.isRunning, c.isFrontmost, c.isMinimized, c.behavior), c.expected);
}

using B = TaskbarClickBehavior;
using A = TaskbarClickAction;

// Each state outranks those after it. {true, true, true} restores although the app is frontmost,
// because minimised is asked before frontmost. {true, false, false} raises although the behaviour
// is minimizeAll. Only the last three rows, with the app in front, differ by behaviour, and
// raiseOnly still raises there.
INSTANTIATE_TEST_SUITE_P(Rows, TaskbarClickDecision,
                         ::testing::Values(
                             // Not running launches, even with its last window minimised.
                             ClickCase{false, false, false, B::minimizeFocused, A::launch},
                             ClickCase{false, true, true, B::raiseOnly, A::launch},
                             ClickCase{true, true, true, B::minimizeAll, A::restore},
                             ClickCase{true, false, true, B::minimizeFocused, A::restore},
                             ClickCase{true, false, false, B::minimizeAll, A::raise},
                             ClickCase{true, true, false, B::minimizeFocused, A::minimizeFocused},
                             ClickCase{true, true, false, B::minimizeAll, A::minimizeAll},
                             ClickCase{true, true, false, B::raiseOnly, A::raise}));

} // namespace
} // namespace vantrel::core
