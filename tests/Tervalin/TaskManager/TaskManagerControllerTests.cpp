// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/TaskManagerController.h"

#include "Platform/Desktop/sim/SimWorkspace.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/HotKeys/sim/SimHotKeys.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

// Checks the controller that opens the task manager window, shows it in the dock, remembers which
// application was in front and gives the focus back on closing or minimising. Fakes stand in for
// the window and for the control of other applications, and they record what they are asked to do.
// The window reports its events to the controller, which updates its published state. The process
// id here plays our own application, which must not be remembered as the one to return to.
constexpr pid_t ownPid = 100;

struct RecordingControl final : platform::ApplicationControl {
    std::vector<pid_t> activated;
    bool activate(pid_t pid) override
    {
        activated.push_back(pid);
        return true;
    }
    bool hide(pid_t) override { return true; }
    bool terminate(const platform::RunningApplication&) override { return true; }
};

struct FakeWindow final : TaskManagerWindow {
    // The counts belong to the fixture and are held by reference, so they go on across windows and
    // can still be read when a window is gone.
    FakeWindow(TaskManagerWindowEvents& reportTo, int& made, int& raisedCount) : events(reportTo), raised(raisedCount)
    {
        ++made;
    }
    void bringForward() override { ++raised; }
    // Reports the closing as a real window would; the controller does its cleaning up from that
    // event.
    void close() override { events.windowWillClose(); }
    TaskManagerWindowEvents& events;
    int& raised;
};

class TaskManagerControllerTest : public ::testing::Test {
protected:
    std::unique_ptr<TaskManagerController> make()
    {
        return std::make_unique<TaskManagerController>(TaskManagerController::Services{
            workspace, control, defaults, hotKeys, scheduler.mainQueue(),
            [this](std::string_view token, bool visible) { dockCalls.emplace_back(token, visible); },
            [this](TaskManagerWindowEvents& events) -> std::unique_ptr<TaskManagerWindow> {
                auto window = std::make_unique<FakeWindow>(events, made, raised);
                // The controller owns the window. This pointer is good only while that window is
                // open.
                lastWindow = window.get();
                return window;
            },
            ownPid});
    }
    void front(pid_t pid)
    {
        platform::RunningApplication app;
        app.processIdentifier = pid;
        workspace.activate(app);
    }

    // Comes before the defaults, so it is in place when they are made and is removed after them.
    platform::testing::TemporaryHome home;
    platform::VirtualScheduler scheduler;
    platform::SimWorkspace workspace;
    RecordingControl control;
    platform::SimHotKeys hotKeys;
    platform::Defaults defaults{"com.caldremon.tervalin", std::make_shared<platform::LinuxFileManager>()};
    std::vector<std::pair<std::string, bool>> dockCalls;
    int made = 0;
    int raised = 0;
    FakeWindow* lastWindow = nullptr;
};

TEST_F(TaskManagerControllerTest, OneWindowWhileOpenAndFocusGivenBackAtClose)
{
    auto controller = make();
    front(7);
    controller->show();
    EXPECT_TRUE(controller->state().get().isOpen);
    EXPECT_TRUE(controller->state().get().isKeyWindow);
    EXPECT_EQ(dockCalls, (std::vector<std::pair<std::string, bool>>{{"taskmanager", true}}));
    // Our own application is in front now. Showing again must keep 7 as the one to return to, and
    // must raise the open window, not make a second.
    front(ownPid);
    controller->show();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(controller->previousApp(), 7);

    controller->closeWindow();
    EXPECT_FALSE(controller->state().get().isOpen);
    EXPECT_FALSE(controller->hasWindow());
    EXPECT_EQ(dockCalls.back(), (std::pair<std::string, bool>{"taskmanager", false}));
    EXPECT_EQ(control.activated, std::vector<pid_t>{7});
    // Closing forgets the application once it has the focus back, so the next opening remembers
    // afresh.
    EXPECT_FALSE(controller->previousApp());
    scheduler.runUntilIdle();

    controller->show();
    EXPECT_EQ(made, 2);
}

TEST_F(TaskManagerControllerTest, MinimisingGivesFocusBackAndKeepsRemembering)
{
    auto controller = make();
    front(9);
    controller->show();
    auto& events = lastWindow->events;
    events.windowDidMiniaturize();
    events.windowDidBecomeKey();
    // The second minimising activates 9 again: unlike closing, minimising keeps the application
    // remembered.
    events.windowDidMiniaturize();
    EXPECT_EQ(control.activated, (std::vector<pid_t>{9, 9}));
    EXPECT_FALSE(controller->state().get().isKeyWindow);
}

TEST_F(TaskManagerControllerTest, OpenedFromOurOwnTrayGivesNothingBack)
{
    auto controller = make();
    front(ownPid);
    controller->show();
    controller->closeWindow();
    EXPECT_TRUE(control.activated.empty());
}

TEST_F(TaskManagerControllerTest, ThePinIsStoredAndReadBack)
{
    EXPECT_FALSE(make()->state().get().isPinned);
    // Each make() is a new controller that is gone at the end of its statement, so the pin can
    // reach the next one only through the defaults.
    make()->togglePinned();
    EXPECT_TRUE(make()->state().get().isPinned);
    EXPECT_EQ(defaults.boolValue("tervalin.taskManagerPinned"), true);
}

TEST_F(TaskManagerControllerTest, TheHotKeyFiresShow)
{
    auto controller = make();
    // The handler is set before the key is registered, so a press finds it there. It refers to the
    // local controller, which outlives the press.
    controller->hotKey().onFire = [&controller] { controller->show(); };
    controller->hotKey().registerHotKey(taskManagerHotKey);
    EXPECT_TRUE(hotKeys.press(53, HotKeyCombo::controlFlag | HotKeyCombo::shiftFlag));
    scheduler.runUntilIdle();
    EXPECT_TRUE(controller->state().get().isOpen);
}

} // namespace
} // namespace tervalin::app
