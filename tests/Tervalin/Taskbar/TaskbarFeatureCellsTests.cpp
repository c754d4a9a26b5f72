// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarFeatureCells.h"
#include "Tervalin/Taskbar/TaskbarStripMetrics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using ::testing::ElementsAre;

class RecordingEditors final : public ScreenshotEditorWindows {
public:
    platform::Published<ScreenshotEditorWindowsState>& state() override { return state_; }
    void bringAllToFront() override { ++broughtForward; }
    platform::Published<ScreenshotEditorWindowsState> state_;
    int broughtForward = 0;
};

class RecordingTaskManager final : public TaskManagerCellSource {
public:
    platform::Published<TaskManagerCellState>& state() override { return state_; }
    void show() override { ++shown; }
    void togglePinned() override { ++toggled; }
    void closeWindow() override { ++closed; }
    platform::Published<TaskManagerCellState> state_;
    int shown = 0;
    int toggled = 0;
    int closed = 0;
};

// Flattens a menu for comparison: a separator becomes "---", and an entry with a symbol becomes
// "Close [xmark]".
std::vector<std::string> titles(const platform::Menu& menu)
{
    std::vector<std::string> lines;
    for (const auto& item : menu.items)
        lines.push_back(item.isSeparator ? "---" : item.title + (item.symbolName.empty() ? "" : " [" + item.symbolName + "]"));
    return lines;
}

TEST(TaskbarFeatureCells, TheEditorCellCountsItsWindowsFromTwoOnAndBringsThemForward)
{
    RecordingEditors editors;
    // No open window means no cell at all, not an empty one.
    EXPECT_FALSE(screenshotEditorCell({0, false}, editors));

    const auto one = screenshotEditorCell({1, true}, editors);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->toolTip(), "Pelvarin - Screenshot editor");
    // A single window shows no number; the count appears from two on.
    EXPECT_FALSE(one->count.has_value());
    EXPECT_TRUE(one->isActive);
    EXPECT_TRUE(one->isRunning);

    const auto three = screenshotEditorCell({3, false}, editors);
    EXPECT_EQ(three->subtitle, "3 screenshots open");
    EXPECT_EQ(three->count, 3);
    EXPECT_EQ(three->icon.kind, TaskbarCellIcon::Kind::screenshotEditor);
    three->onActivate();
    // The long press does nothing on this cell: the counter stays at 1, which is the click's.
    three->onLongPress();
    EXPECT_EQ(editors.broughtForward, 1);
}

// One state with the cell and menu it should give; no subtitle means that no cell is expected.
struct TaskManagerCase {
    TaskManagerCellState state;
    std::optional<std::string> subtitle;
    std::vector<std::string> menu;
};

class TaskManagerCellTest : public ::testing::TestWithParam<TaskManagerCase> {};

TEST_P(TaskManagerCellTest, TheTaskManagerCellShowsWhileOpenOrPinnedWithItsState)
{
    RecordingTaskManager taskManager;
    const auto& [state, subtitle, menu] = GetParam();
    const auto cell = taskManagerCell(state, taskManager);
    ASSERT_EQ(cell.has_value(), subtitle.has_value());
    // Without a cell there is nothing further to compare, so the menu of the closed and unpinned
    // state goes unchecked.
    if (!cell)
        return;
    EXPECT_EQ(cell->subtitle, *subtitle);
    EXPECT_EQ(cell->isRunning, state.isOpen);
    EXPECT_EQ(cell->isActive, state.isKeyWindow);
    EXPECT_EQ(titles(taskManagerMenu(state, taskManager)), menu);
}

// The flags are open, focused and pinned. {true, false, true} is open without focus, so it reads
// "Running" and offers both Unpin and Close; a pinned cell that is not open has no Close. Focus
// decides between "Active" and "Running".
INSTANTIATE_TEST_SUITE_P(
    States, TaskManagerCellTest,
    ::testing::Values(
        TaskManagerCase{{false, false, false}, std::nullopt, {}},
        TaskManagerCase{{false, false, true},
                        "Pinned",
                        {"Task Manager", "---", "Open [arrow.up.forward.app]", "Unpin from Taskbar [pin.slash]"}},
        TaskManagerCase{{true, true, false},
                        "Active",
                        {"Task Manager", "---", "Open [arrow.up.forward.app]", "Pin to Taskbar [pin]", "---",
                         "Close [xmark]"}},
        TaskManagerCase{{true, false, true},
                        "Running",
                        {"Task Manager", "---", "Open [arrow.up.forward.app]", "Unpin from Taskbar [pin.slash]",
                         "---", "Close [xmark]"}}));

TEST(TaskbarFeatureCells, TheTaskManagerMenuActsOnItsController)
{
    RecordingTaskManager taskManager;
    const platform::Menu menu = taskManagerMenu({true, false, true}, taskManager);
    // Runs each entry that has an action; counters of exactly 1 show that no two entries share a
    // call and that none is left unconnected.
    for (const auto& item : menu.items) {
        if (item.action)
            item.action();
    }
    EXPECT_EQ(taskManager.shown, 1);
    EXPECT_EQ(taskManager.toggled, 1);
    EXPECT_EQ(taskManager.closed, 1);
    // The first entry is the heading, which names the menu and cannot be chosen.
    EXPECT_FALSE(menu.items[0].enabled);
}

TEST(TaskbarStripMetrics, TheItemAreaTakesAMeasuredWidthOnlyWhenItIsRealAndNew)
{
    // The second argument is the newly measured width. 0 is refused as not real, and half a point
    // either way from 240 counts as unchanged, so small rounding differences do not move the
    // layout; 50 is accepted.
    EXPECT_EQ(TaskbarStripMetrics::acceptedAppsWidth(240, 0), 240);
    EXPECT_EQ(TaskbarStripMetrics::acceptedAppsWidth(240, 240.5), 240);
    EXPECT_EQ(TaskbarStripMetrics::acceptedAppsWidth(240, 239.5), 240);
    EXPECT_EQ(TaskbarStripMetrics::acceptedAppsWidth(240, 50), 50);
    EXPECT_EQ(TaskbarStripMetrics::appsAreaWidth(900), 720);
    EXPECT_EQ(TaskbarStripMetrics::rowWidth(1), 50) << "one cell and 2 pt at each end";
}

TEST(TaskbarTintLayer, TheTintFollowsItsKindColoursAndStrength)
{
    vantrel::core::TaskbarConfig config;
    // A default configuration has no tint.
    EXPECT_EQ(TaskbarTintLayer::of(config).kind, TaskbarTintLayer::Kind::none);

    config.tint = vantrel::core::TaskbarTint::color;
    config.tintColor = {1, 0, 0, 0.8};
    config.tintStrength = 0.5;
    const TaskbarTintLayer color = TaskbarTintLayer::of(config);
    EXPECT_EQ(color.kind, TaskbarTintLayer::Kind::color);
    // For a single colour the strength goes into the colour itself, 0.8 × 0.5 = 0.4, and the layer
    // stays fully opaque.
    EXPECT_DOUBLE_EQ(color.leading.opacity, 0.4);
    EXPECT_EQ(color.layerOpacity, 1);

    config.tint = vantrel::core::TaskbarTint::gradient;
    config.tintColor2 = {0, 0, 1, 0.6};
    config.tintStrength = 0;
    const TaskbarTintLayer gradient = TaskbarTintLayer::of(config);
    // For a gradient both colours pass through unchanged and the strength becomes the layer's
    // opacity, so it is not applied twice.
    EXPECT_EQ(gradient.leading, config.tintColor);
    EXPECT_EQ(gradient.trailing, config.tintColor2);
    EXPECT_EQ(gradient.layerOpacity, 0) << "a strength of 0 makes any tint invisible";
}

} // namespace
} // namespace tervalin::app
