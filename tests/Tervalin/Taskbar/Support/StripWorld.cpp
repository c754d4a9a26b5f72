// SPDX-License-Identifier: GPL-3.0-or-later
#include "StripWorld.h"

#include <algorithm>

namespace tervalin::app::testing {

namespace {

template <typename Handler>
platform::Subscription keep(std::vector<std::shared_ptr<Handler>>& list, Handler handler)
{
    // Each handler gets its own shared entry, so removal goes by pointer identity and registering
    // the same function twice gives two independent entries. The subscription holds the entry only
    // weakly, but holds the list by reference, so the list must outlive it.
    auto entry = std::make_shared<Handler>(std::move(handler));
    list.push_back(entry);
    return platform::Subscription([&list, weak = std::weak_ptr<Handler>(entry)] {
        if (auto found = weak.lock())
            std::erase(list, found);
    });
}

} // namespace

platform::Subscription ScriptedDesktop::observeScreenChanges(std::function<void()> handler)
{
    return keep(screenHandlers_, std::move(handler));
}

platform::Subscription ScriptedDesktop::observeSpaceChanges(std::function<void()> handler)
{
    return keep(spaceHandlers_, std::move(handler));
}

void ScriptedDesktop::announceScreenChange()
{
    // Walks a copy, because a handler may add or drop subscriptions and so change the list under
    // the loop. The copy shares ownership: a handler dropped during the round is still called in
    // it, and one added waits for the next.
    for (const auto& handler : std::vector(screenHandlers_))
        (*handler)();
}

void ScriptedDesktop::announceSpaceChange()
{
    for (const auto& handler : std::vector(spaceHandlers_))
        (*handler)();
}

std::unique_ptr<TaskbarPanel> RecordingPanels::makeStripPanel(const std::string& displayID, StripPanelActions actions)
{
    ++stripsMade;
    stripActions[displayID] = std::move(actions);
    // The panel reports its own destruction, which takes its bare pointer out of strips before it
    // can dangle. Removal goes by display ID, so a display's old panel must be gone before its new
    // one is made. The actions stay in stripActions until the next panel for that display replaces
    // them.
    auto panel = std::make_unique<RecordingPanel>(next_++, [this, displayID] {
        ++stripsClosed;
        strips.erase(displayID);
    });
    strips[displayID] = panel.get();
    return panel;
}

std::unique_ptr<TaskbarTrayPanel> RecordingPanels::makeTrayPanel()
{
    // Tray and strips draw window numbers from one counter, so no two panels share one: a strip
    // made first gets 100, a tray after it 101.
    auto panel = std::make_unique<RecordingPanel>(next_++, [this] { tray = nullptr; });
    tray = panel.get();
    return panel;
}

platform::Subscription ScriptedMonitors::addLocalMonitor(std::uint32_t kinds,
                                                         std::function<void(const MonitoredEvent&)> handler)
{
    // A refused monitor is not listed, so localCount() stays as it was and the caller holds an
    // empty subscription.
    if (refuse)
        return {};
    return keep(locals_, Local{kinds, std::move(handler)});
}

platform::Subscription ScriptedMonitors::addGlobalMonitor(std::function<void()> handler)
{
    if (refuse)
        return {};
    return keep(globals_, std::move(handler));
}

void ScriptedMonitors::local(std::uint32_t kind, std::optional<PanelWindow> window)
{
    for (const auto& monitor : std::vector(locals_)) {
        // kinds is a bit mask: a monitor for 0b110 hears kind 0b010 but not 0b001.
        if ((monitor->kinds & kind) != 0)
            monitor->handler(MonitoredEvent{window});
    }
}

void ScriptedMonitors::global()
{
    for (const auto& handler : std::vector(globals_))
        (*handler)();
}

int ScriptedMonitors::localCount() const { return static_cast<int>(locals_.size()); }

WindowReadPlaces::WindowReadPlaces(const platform::WindowServerList& server, std::shared_ptr<platform::Queue> mainQueue)
    : server_(server), mainQueue_(std::move(mainQueue))
{
}

std::optional<platform::json::Value> WindowReadPlaces::copyWindowInfo(std::uint32_t options) const
{
    // The conditional picks which counter to raise, by the queue the caller is on. Both are
    // mutable because reading is const.
    ++(mainQueue_->isCurrent() ? onTheMainQueue_ : elsewhere_);
    auto windows = server_.copyWindowInfo(options);
    // The result is already taken, so a change made here shows only in the next reading.
    if (afterEachReading)
        afterEachReading();
    return windows;
}

StripWorld::StripWorld(bool watchTheWindows)
{
    desktop.list = {screenAt("1", 0, 1440, 900, 900)};
    // The default pin stays: no applied list prunes it.
    taskbar.applications.install("com.apple.finder", "Files");
    // Made before the controller, which is handed a reference to it.
    dock = std::make_unique<DockAutohideController>(systemSettings, *taskbar.app.defaults, taskbar.app.scheduler);
    TaskbarStripActions actions;
    actions.toggleLauncher = [this](const std::optional<std::string>& displayID) {
        requests.push_back("launcher " + displayID.value_or("none"));
    };
    actions.showSettings = [this](std::optional<SettingsSection> section) {
        requests.push_back(section ? "settings " + std::string(rawValue(*section)) : "settings");
    };
    actions.startRuntime = [this] { requests.push_back("start runtime"); };
    actions.captureRegion = [this] { requests.push_back("capture region"); };
    actions.showTaskManager = [this] { requests.push_back("task manager"); };
    actions.quit = [this] { requests.push_back("quit"); };
    // The window list pointer shares an empty owner, so it points at the windowReads member
    // without ever deleting it.
    controller = std::make_unique<TaskbarStripController>(
        *taskbar.model, *taskbar.taskbar,
        TaskbarStripServices{taskbar.app.scheduler, taskbar.app.center, desktop, panels, monitors, *dock,
                             // The world outlives the controller and runs
                             // its queues to the end.
                             std::shared_ptr<const platform::WindowServerList>(std::shared_ptr<void>(), &windowReads),
                             ownProcess, watchTheWindows ? &windowListWatch : nullptr},
        std::move(actions));
    // Runs what construction queued, so a test starts from a settled strip.
    taskbar.run();
}

StripWorld::~StripWorld()
{
    // The controller goes first, while the screens, panels and monitors it refers to still exist;
    // the run then finishes the work it left queued before the members are destroyed.
    controller.reset();
    run();
}

void StripWorld::turnOn()
{
    configure([](auto& config) {
        config.windowsMode = true;
        config.onboarding.completed = true;
    });
    run();
}

// The panel belongs to whoever asked for it, so the pointer holds only until that strip is closed;
// null when the display has none.
RecordingPanel* StripWorld::strip(const std::string& displayID) const
{
    const auto found = panels.strips.find(displayID);
    return found == panels.strips.end() ? nullptr : found->second;
}

std::vector<std::string> StripWorld::visibleStrips() const
{
    std::vector<std::string> visible;
    // The map yields display IDs in text order, so "10" comes before "2".
    for (const auto& [displayID, panel] : panels.strips) {
        if (panel->isVisible())
            visible.push_back(displayID);
    }
    return visible;
}

// A 1920 x 1080 screen at x 1440 beside a main screen 900 high gets a full frame at y 0, a second
// one 1052 high, and a window server frame at y 900 - 1080 = -180, as its top stands 180 above the
// main screen's.
TaskbarScreen screenAt(std::string displayID, double x, double width, double height, double mainHeight)
{
    // Screens stand on one line: the window server counts down from the top
    // of the main screen.
    return {std::move(displayID), {x, 0, width, height}, {x, 0, width, height - 28},
            {x, mainHeight - height, width, height}};
}

} // namespace tervalin::app::testing
