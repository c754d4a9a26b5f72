// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TaskbarWorld.h"

#include "Tervalin/Taskbar/TaskbarStripController.h"

#include "Platform/Desktop/sim/SimWindowListWatch.h"
#include "Platform/Desktop/sim/SimWindowServerList.h"
#include "Platform/SystemSettings/sim/SimSystemSettings.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app::testing {

// Screens and virtual desktops a test arranges; it announces changes when
// told to.
class ScriptedDesktop final : public TaskbarDesktop {
public:
    std::vector<TaskbarScreen> screens() const override { return list; }
    platform::Subscription observeScreenChanges(std::function<void()> handler) override;
    platform::Subscription observeSpaceChanges(std::function<void()> handler) override;

    void announceScreenChange();
    void announceSpaceChange();

    std::vector<TaskbarScreen> list;

private:
    std::vector<std::shared_ptr<std::function<void()>>> screenHandlers_;
    std::vector<std::shared_ptr<std::function<void()>>> spaceHandlers_;
};

// A panel that keeps its frame and visibility and counts what reached it.
class RecordingPanel final : public TaskbarTrayPanel {
public:
    RecordingPanel(PanelWindow window, std::function<void()> closed) : window_(window), closed_(std::move(closed)) {}
    ~RecordingPanel() override { closed_(); }

    PanelWindow window() const override { return window_; }
    vantrel::core::Rect frame() const override { return frame_; }
    void setFrame(const vantrel::core::Rect& frame) override
    {
        frame_ = frame;
        ++frameChanges;
    }
    bool isVisible() const override { return visible_; }
    void orderFront() override
    {
        visible_ = true;
        ++orderedFront;
    }
    void orderOut() override { visible_ = false; }
    void setContent(TrayFlyoutActions actions) override
    {
        content = std::move(actions);
        ++contents;
    }

    int frameChanges = 0;
    int orderedFront = 0;
    int contents = 0;
    TrayFlyoutActions content;

private:
    PanelWindow window_;
    std::function<void()> closed_;
    vantrel::core::Rect frame_{0, 0, 720, 62};
    bool visible_ = false;
};

class RecordingPanels final : public TaskbarPanelMaker {
public:
    std::unique_ptr<TaskbarPanel> makeStripPanel(const std::string& displayID, StripPanelActions actions) override;
    std::unique_ptr<TaskbarTrayPanel> makeTrayPanel() override;

    // The live strip panels and their actions, by display.
    std::map<std::string, RecordingPanel*> strips;
    std::map<std::string, StripPanelActions> stripActions;
    RecordingPanel* tray = nullptr;
    int stripsMade = 0;
    int stripsClosed = 0;

private:
    PanelWindow next_ = 100;
};

// Event monitors that a test feeds by hand.
class ScriptedMonitors final : public TaskbarEventMonitors {
public:
    platform::Subscription addLocalMonitor(std::uint32_t kinds,
                                           std::function<void(const MonitoredEvent&)> handler) override;
    platform::Subscription addGlobalMonitor(std::function<void()> handler) override;

    // An event of that kind in the application's window (none: in no window
    // of ours).
    void local(std::uint32_t kind, std::optional<PanelWindow> window);
    // A press in another application.
    void global();
    int localCount() const;
    int globalCount() const { return static_cast<int>(globals_.size()); }

    bool refuse = false;

private:
    struct Local {
        std::uint32_t kinds;
        std::function<void(const MonitoredEvent&)> handler;
    };
    std::vector<std::shared_ptr<Local>> locals_;
    std::vector<std::shared_ptr<std::function<void()>>> globals_;
};

// The window server as the strip reads it, counting the readings made on
// the main queue and those made elsewhere: a reading asks the X server,
// which may keep the reader waiting, and the main thread draws the desktop.
class WindowReadPlaces final : public platform::WindowServerList {
public:
    WindowReadPlaces(const platform::WindowServerList& server, std::shared_ptr<platform::Queue> mainQueue);

    std::optional<platform::json::Value> copyWindowInfo(std::uint32_t options) const override;

    int onTheMainQueue() const { return onTheMainQueue_; }
    int elsewhere() const { return elsewhere_; }

    // Called after each reading, on the reader's thread, as a window that
    // keeps changing changes between two readings.
    std::function<void()> afterEachReading;

private:
    const platform::WindowServerList& server_;
    const std::shared_ptr<platform::Queue> mainQueue_;
    // In virtual time every reading runs on the thread that moves the clock.
    mutable int onTheMainQueue_ = 0;
    mutable int elsewhere_ = 0;
};

// The taskbar's world with a strip controller on scripted screens,
// panels and monitors, the simulated window server and desktop settings,
// and the shell's dock switch. Records what the strips ask of the rest of
// the application.
struct StripWorld {
    // Without a watch of the desktop's windows the strip hears of no change.
    explicit StripWorld(bool watchTheWindows = true);
    ~StripWorld();

    TaskbarWorld taskbar;
    ScriptedDesktop desktop;
    RecordingPanels panels;
    ScriptedMonitors monitors;
    platform::SimWindowServerList windowServer;
    platform::SimWindowListWatch windowListWatch{windowServer};
    WindowReadPlaces windowReads{windowServer, taskbar.app.scheduler.mainQueue()};
    platform::SimSystemSettings systemSettings;
    std::unique_ptr<DockAutohideController> dock;
    std::vector<std::string> requests;
    std::unique_ptr<TaskbarStripController> controller;

    static constexpr std::int32_t ownProcess = 4242;

    VantrelSettingsModel& model() { return *taskbar.model; }
    // Windows mode on and onboarding completed.
    void turnOn();
    void configure(const std::function<void(vantrel::core::VantrelConfig&)>& change) { taskbar.configure(change); }
    void run() { taskbar.run(); }
    void advance(double seconds) { taskbar.advance(seconds); }
    RecordingPanel* strip(const std::string& displayID) const;
    std::vector<std::string> visibleStrips() const;
};

// A screen of `width` x `height` at x, with the desktop's top bar of 28,
// beside a main screen `mainHeight` high.
TaskbarScreen screenAt(std::string displayID, double x, double width, double height, double mainHeight);

} // namespace tervalin::app::testing
