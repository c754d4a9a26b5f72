// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimWindowServerList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// The numbers of the listed windows, front to back.
std::vector<std::int64_t> numbers(const std::optional<json::Value>& list)
{
    // The list must hold a value and each entry a window number, because both are dereferenced
    // unchecked. A test that expects no list compares the optional itself instead.
    std::vector<std::int64_t> result;
    for (const auto& entry : list->asArray())
        result.push_back(entry.find(WindowListKey::number)->asInteger());
    return result;
}

TEST(SimWindowServerList, ListsWindowsFrontToBackFilteredByTheOptions)
{
    SimWindowServerList server;
    // Opened first and on the lowest layer, so it stands last in the list. The desktopElement flag
    // is what excludeDesktopElements filters by.
    const auto wallpaper = server.open({.ownerPID = 1, .layer = -2147483624, .width = 1440, .height = 900,
                                        .desktopElement = true});
    const auto editor = server.open({.ownerPID = 42, .ownerName = "Editor", .name = "notes.txt", .x = 10, .y = 20,
                                     .width = 640, .height = 480, .alpha = 1.0});
    const auto minimised = server.open({.ownerPID = 42, .width = 300, .height = 200});
    // Going off screen costs the window neither its entry nor its place: it still leads the
    // unfiltered list.
    server.setOnScreen(minimised, false);

    EXPECT_EQ(numbers(server.copyWindowInfo(0)), (std::vector{minimised, editor, wallpaper}));
    EXPECT_EQ(numbers(server.copyWindowInfo(WindowListOptions::onScreenOnly)), (std::vector{editor, wallpaper}));
    // The options are bits and their filters add up: of three windows one is off screen and one is
    // a desktop element, which leaves the editor.
    EXPECT_EQ(numbers(server.copyWindowInfo(WindowListOptions::onScreenOnly | WindowListOptions::excludeDesktopElements)),
              std::vector{editor});

    const json::Value expected = json::Object{
        {"windowNumber", editor},
        {"ownerPID", 42},
        {"ownerName", "Editor"},
        {"windowName", "notes.txt"},
        {"layer", 0},
        {"bounds", json::Object{{"X", 10}, {"Y", 20}, {"Width", 640}, {"Height", 480}}},
        {"isOnScreen", true},
        {"windowAlpha", 1.0},
    };
    // Index 1, because the minimised window is off screen but not filtered by this option and
    // still comes first.
    EXPECT_EQ(server.copyWindowInfo(WindowListOptions::excludeDesktopElements)->asArray().at(1), expected);

    server.close(editor);
    EXPECT_EQ(numbers(server.copyWindowInfo(0)), (std::vector{minimised, wallpaper}));
    // A closed window's number is unknown from then on, so closing it twice throws instead of
    // passing silently.
    EXPECT_THROW(server.close(editor), std::invalid_argument);
}

TEST(SimWindowServerList, RaisingPutsAWindowInFrontAndMovingChangesItsBounds)
{
    SimWindowServerList server;
    const auto back = server.open({.ownerPID = 42, .width = 100, .height = 100});
    const auto front = server.open({.ownerPID = 42, .width = 100, .height = 100});
    // The later window opens in front, so the order before this call is front, back; raising turns
    // it round.
    server.raise(back);
    server.setBounds(back, 5, 6, 70, 80);

    EXPECT_EQ(numbers(server.copyWindowInfo(0)), (std::vector{back, front}));
    const auto list = server.copyWindowInfo(0);
    const auto& described = list->asArray().at(0);
    EXPECT_EQ(*described.find("bounds"), (json::Object{{"X", 5}, {"Y", 6}, {"Width", 70}, {"Height", 80}}));
    // No alpha was given on opening, so the key is left out altogether, not listed as 0 or null.
    EXPECT_EQ(described.find("windowAlpha"), nullptr) << "a window that does not say";
    EXPECT_THROW(server.raise(99), std::invalid_argument);
}

TEST(SimWindowServerList, ScriptedAnswersStandInForABrokenServer)
{
    SimWindowServerList server;
    server.open({.ownerPID = 42, .width = 100, .height = 100});

    // A scripted answer replaces the real list even though a window is open, and the next one
    // replaces it in turn.
    server.answerWith(std::nullopt);
    EXPECT_EQ(server.copyWindowInfo(0), std::nullopt);
    server.answerWith(json::Value("not a list"));
    EXPECT_EQ(server.copyWindowInfo(0), json::Value("not a list"));

    // The window opened before the scripted answers was kept all along, hence one entry again.
    server.answerNormally();
    EXPECT_EQ(server.copyWindowInfo(0)->asArray().size(), 1u);
}

} // namespace
} // namespace platform
