// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarEditorWindows.h"

#include "Tervalin/Editor/EditorWindow.h"
#include "Tervalin/Editor/ScreenshotEditorRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tervalin::app {
namespace {

// Stands in for an editor window whose focus the test sets by hand and whose calls to come forward
// are counted. The tests register such windows, tell the registry when the focus has moved, and
// check the window count and focus flag that the taskbar's editor state publishes. Changing `key`
// alone announces nothing, so a test that expects a published change must call
// `keyWindowDidChange` afterwards.
class FocusableWindow final : public EditorWindow {
public:
    bool isKey() const override { return key; }
    bool isMinimized() const override { return false; }
    void bringForward() override { ++broughtForward; }
    void close() override {}
    void minimize() override {}
    void zoom() override {}

    bool key = false;
    int broughtForward = 0;
};

// The strip's editor cell follows the registry: windows opening and closing,
// and the focus moving between them or away from them.
TEST(TaskbarEditorWindows, FollowsTheRegistrysWindowsAndTheirFocus)
{
    const auto registry = std::make_shared<ScreenshotEditorRegistry>();
    const auto first = std::make_shared<FocusableWindow>();
    first->key = true;
    registry->registerWindow(first);
    // Built after the first window is registered, so the state must be read from the registry at
    // the start and not only from later changes.
    TaskbarEditorWindows editors(registry);
    EXPECT_EQ(editors.state().get(), (ScreenshotEditorWindowsState{1, true})) << "the state when it starts";

    std::vector<ScreenshotEditorWindowsState> published;
    // The expected list starts at two windows, so subscribing does not replay the current state
    // {1, true}.
    const auto subscription = editors.state().subscribe([&](const auto& state) { published.push_back(state); });
    const auto second = std::make_shared<FocusableWindow>();
    registry->registerWindow(second);
    // Focus passes from one editor to the other, so the state stays {2, true} and this notice
    // publishes nothing.
    first->key = false;
    second->key = true;
    registry->keyWindowDidChange();
    // Focus moving to a window that is not an editor's.
    second->key = false;
    registry->keyWindowDidChange();
    // A repeated notice without a change must not publish {2, false} twice.
    registry->keyWindowDidChange();
    registry->unregisterWindow(*first);
    registry->unregisterWindow(*second);
    EXPECT_EQ(published, (std::vector<ScreenshotEditorWindowsState>{{2, true}, {2, false}, {1, false}, {0, false}}))
        << "only changes are published";
    EXPECT_EQ(editors.state().get(), (ScreenshotEditorWindowsState{0, false}));
}

TEST(TaskbarEditorWindows, TheCellsClickBringsTheNextEditorForward)
{
    const auto registry = std::make_shared<ScreenshotEditorRegistry>();
    const auto first = std::make_shared<FocusableWindow>();
    const auto second = std::make_shared<FocusableWindow>();
    registry->registerWindow(first);
    registry->registerWindow(second);
    TaskbarEditorWindows editors(registry);
    // With the first window focused, the next one in turn is the second; the first must not be
    // raised again.
    first->key = true;
    const auto cell = screenshotEditorCell(editors.state().get(), editors);
    ASSERT_TRUE(cell.has_value());
    cell->onActivate();
    EXPECT_EQ(second->broughtForward, 1);
    EXPECT_EQ(first->broughtForward, 0);
}

} // namespace
} // namespace tervalin::app
