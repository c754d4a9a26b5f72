// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarStripController.h"

#include "Tervalin/App/InProcessNotifications.h"
#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Taskbar/TaskbarFullScreen.h"
#include "Tervalin/Taskbar/TaskbarModel.h"

#include "VantrelCore/Geometry/ScreenPoints.h"
#include "VantrelCore/Geometry/TaskbarLayout.h"

#include <algorithm>

namespace tervalin::app {

using vantrel::core::TaskbarLayout;
using vantrel::core::VantrelConfig;

TaskbarStripController::TaskbarStripController(VantrelSettingsModel& model, TaskbarModel& taskbar,
                                               TaskbarStripServices services, TaskbarStripActions actions)
    : model_(model), taskbar_(taskbar), s_(services), actions_(std::move(actions)),
      mainQueue_(services.scheduler.mainQueue()),
      windowQueue_(services.windowServer ? services.scheduler.makeSerialQueue("com.caldremon.tervalin.taskbar.windows")
                                         : nullptr)
{
}

TaskbarStripController::~TaskbarStripController() = default;

void TaskbarStripController::schedule(std::function<void()> work)
{
    mainQueue_->async(lifetime_.guard(std::move(work)));
}

bool TaskbarStripController::stripActive() const
{
    return model_.isWindowsModeActive() && model_.config.get().taskbar.enabled;
}

void TaskbarStripController::start()
{
    if (started_)
        return;
    started_ = true;
    cancellables_.push_back(model_.runtimePaused.subscribe([this](bool) { refresh(); }));
    cancellables_.push_back(model_.config.subscribe([this](const VantrelConfig&) { refresh(); }));
    cancellables_.push_back(model_.currentWindows.subscribe(
        [this](const std::vector<vantrel::core::VantrelWindowRecord>&) { relayoutPanels(); }));
    // On the beat, so that it wakes the main thread together with the
    // permission monitor's look of the same interval.
    refreshTimer_ = s_.scheduler.scheduleRepeatingOnTheBeat(mainQueue_, refreshInterval, lifetime_.guard([this] {
        // The tick sends no dock request and hides nothing, and asks for
        // nothing the desktop did not say had changed.
        if (stripActive())
            sync(false);
    }));
    // The agent lists by the settings it has taken, which reach it after
    // the save: the list is asked for again once it says it has them.
    cancellables_.push_back(model_.windowAgentConfig.subscribe(
        [this](const std::optional<VantrelConfig>&) { windowListChanged(); }));
    // A desktop switch or a screen change may bring windows on screen or
    // take them off (a full-screen one above all) without any word of the
    // window list: the windows on screen are read again.
    spaceChangeObserver_ = s_.desktop.observeSpaceChanges([this] {
        schedule([this] {
            windowServerChanged_ = true;
            refresh();
        });
    });
    screenChangeObserver_ = s_.desktop.observeScreenChanges([this] {
        schedule([this] { taskbar_.previews().hideTaskbarPreview(); });
        schedule([this] {
            windowServerChanged_ = true;
            refresh();
        });
    });
    previewCardObserver_ = taskbar_.previews().previewUp.subscribe([this](bool up) { followPreviewCard(up); });
    blankClickObserver_ = s_.notificationCenter.addObserver(std::string(taskbarBlankClickedNotification), [this] {
        schedule([this] { hideTrayPanel(); });
    });
    if (s_.windowListWatch != nullptr) {
        // Already on the main queue: the request goes out without waiting
        // for another task.
        windowListObserver_ = s_.windowListWatch->observeWindowListChanges(mainQueue_, lifetime_.guard([this] {
            windowServerChanged_ = true;
            windowListChanged();
        }));
        windowDetailObserver_ =
            s_.windowListWatch->observeWindowDetailChanges(mainQueue_, lifetime_.guard([this] {
                windowServerChanged_ = true;
                taskbar_.windowList().windowDetailsChanged();
            }));
    }
    refresh();
}

void TaskbarStripController::windowListChanged()
{
    if (stripActive() && !visiblePanelIDs().empty())
        taskbar_.windowList().refreshWindows();
    else
        taskbar_.windowList().windowDetailsChanged();
}

void TaskbarStripController::requestDock(bool taskbarShown)
{
    // The dock controller only ever gives back what it changed itself, so
    // asking it to show the dock is safe also for a user whose dock the
    // application never touched: a dock it hid never stays hidden, not even
    // when Windows mode goes off before onboarding was completed or the
    // local data was reset.
    s_.dock.setHidden(taskbarShown, model_.config.get().taskbar.hideMacOSDock);
}

void TaskbarStripController::refresh()
{
    if (stopped_)
        return;
    if (stripActive()) {
        requestDock(true);
        syncPanels();
        return;
    }
    hideAll();
    requestDock(false);
}

std::set<std::string> TaskbarStripController::visiblePanelIDs() const
{
    std::set<std::string> visible;
    for (const auto& [displayID, panel] : panels_) {
        if (panel->isVisible())
            visible.insert(displayID);
    }
    return visible;
}

TaskbarPanel& TaskbarStripController::makeStripPanel(const std::string& displayID)
{
    auto& panel = panels_[displayID];
    if (!panel) {
        panel = s_.panels.makeStripPanel(
            displayID, StripPanelActions{lifetime_.guard([this, displayID] { startButtonPressed(displayID); }),
                                         lifetime_.guard([this, displayID] { showTrayPanel(displayID); }),
                                         actions_.startMenu});
    }
    return *panel;
}

void TaskbarStripController::readWindowsOnScreen()
{
    // The reading asks the X server and may wait on it, and the main thread
    // draws the desktop: it is read on the strip's own queue, and until it
    // is back the strip goes by the last list.
    if (readingWindows_) {
        readWindowsAgain_ = true;
        return;
    }
    readingWindows_ = true;
    auto back = lifetime_.guard([this](std::optional<platform::json::Value>& windows, bool read) {
        readingWindows_ = false;
        if (!read)
            // A list that cannot be read counts as empty, and is read again
            // at the next sync.
            windowServerChanged_ = true;
        const bool changed = !std::exchange(windowsRead_, true) || windows != windowsOnScreen_;
        windowsOnScreen_ = std::move(windows);
        const bool again = std::exchange(readWindowsAgain_, false);
        // The strip goes by the new list at once, but reads the windows
        // again only at a word of the desktop's or the refresh's next tick:
        // a window whose title keeps changing would otherwise have the X
        // server read back to back.
        if (changed && stripActive())
            sync(false, false);
        // A sync may have started the reading asked for already.
        if (again && !readingWindows_)
            readWindowsOnScreen();
    });
    platform::asyncUnjoined(windowQueue_, [server = s_.windowServer, main = mainQueue_,
                                           back = std::move(back)]() mutable {
        std::optional<platform::json::Value> windows;
        bool read = true;
        try {
            windows = server->copyWindowInfo(platform::WindowListOptions::onScreenOnly
                                             | platform::WindowListOptions::excludeDesktopElements);
        } catch (const std::exception&) {
            read = false;
        }
        main->async([back = std::move(back), windows = std::move(windows), read]() mutable { back(windows, read); });
    });
}

std::optional<std::set<std::string>> TaskbarStripController::fullscreenDisplayIDs(
    const std::vector<TaskbarScreen>& screens, const std::vector<std::string>& wanted, bool readWindows)
{
    std::set<std::string> fullscreen;
    if (s_.windowServer == nullptr)
        return fullscreen;
    // Read again only when the desktop said its windows changed since the
    // last reading; without a desktop that says so, every time.
    if (readWindows && (s_.windowListWatch == nullptr || std::exchange(windowServerChanged_, false)))
        readWindowsOnScreen();
    if (!windowsRead_)
        return std::nullopt;
    for (const TaskbarScreen& screen : screens) {
        if (!screen.displayID
            || std::find(wanted.begin(), wanted.end(), *screen.displayID) == wanted.end())
            continue;
        if (showsFullScreenWindow(windowsOnScreen_, screen.serverBounds, s_.ownProcessID))
            fullscreen.insert(*screen.displayID);
    }
    return fullscreen;
}

void TaskbarStripController::syncPanels() { sync(true); }

void TaskbarStripController::sync(bool askForWindows, bool readWindows)
{
    if (stopped_)
        return;
    if (!stripActive()) {
        hideAll();
        return;
    }
    const std::vector<TaskbarScreen> screens = s_.desktop.screens();
    std::vector<std::string> available;
    for (const TaskbarScreen& screen : screens) {
        if (screen.displayID)
            available.push_back(*screen.displayID);
    }
    const VantrelConfig config = model_.config.get();
    const std::vector<std::string> wanted = TaskbarLayout::displayIDs(config, available);
    const std::set<std::string> visibleBefore = visiblePanelIDs();

    // A display that no longer carries the strip loses its panel for good.
    for (auto entry = panels_.begin(); entry != panels_.end();) {
        if (std::find(wanted.begin(), wanted.end(), entry->first) == wanted.end())
            entry = panels_.erase(entry);
        else
            ++entry;
    }

    // Until the windows on screen are first read, nobody knows whether a
    // display shows a full-screen video: its strip neither comes up over
    // it nor goes, and waits for the reading.
    if (const auto fullscreen = fullscreenDisplayIDs(screens, wanted, readWindows)) {
        const std::vector<std::string> shown = TaskbarLayout::visibleDisplayIDs(config, available, *fullscreen);
        for (const TaskbarScreen& screen : screens) {
            if (!screen.displayID || std::find(wanted.begin(), wanted.end(), *screen.displayID) == wanted.end())
                continue;
            const std::string& displayID = *screen.displayID;
            if (std::find(shown.begin(), shown.end(), displayID) != shown.end()) {
                TaskbarPanel& panel = makeStripPanel(displayID);
                const auto frame = stripFrame(screen, config.taskbar.position);
                // Only what changed reaches the window system.
                if (!(panel.frame() == frame))
                    panel.setFrame(frame);
                if (!panel.isVisible())
                    panel.orderFront();
            } else if (const auto found = panels_.find(displayID); found != panels_.end()) {
                found->second->orderOut();
            }
        }
    }

    const std::set<std::string> visibleNow = visiblePanelIDs();
    if (visibleNow != visibleBefore)
        taskbar_.previews().hideTaskbarPreview();
    if (trayDisplayID_ && !visibleNow.contains(*trayDisplayID_))
        hideTrayPanel();
    if (trayPanel_ && trayPanel_->isVisible())
        setTrayPanelHeight(trayPanelHeight_.value_or(defaultTrayHeight));
    if (!visibleNow.empty()) {
        if (askForWindows || s_.windowListWatch == nullptr)
            taskbar_.windowList().refreshWindows();
        else
            taskbar_.windowList().refreshWindowsIfChanged();
        installPreviewDismissMonitors();
    } else {
        taskbar_.previews().hideTaskbarPreview();
        removePreviewDismissMonitors();
    }
}

vantrel::core::Rect TaskbarStripController::stripFrame(const TaskbarScreen& screen,
                                                      vantrel::core::TaskbarPosition position)
{
    // Laid out in the screen's points, put there in its pixels.
    const vantrel::core::ScreenPoints points(screen.frame, screen.scale);
    return points.toPixels(
        TaskbarLayout::panelFrame(points.toPoints(screen.frame), points.toPoints(screen.visibleFrame), position));
}

void TaskbarStripController::relayoutPanels()
{
    const auto position = model_.config.get().taskbar.position;
    for (const TaskbarScreen& screen : s_.desktop.screens()) {
        if (!screen.displayID)
            continue;
        const auto found = panels_.find(*screen.displayID);
        if (found == panels_.end())
            continue;
        const auto frame = stripFrame(screen, position);
        if (!(found->second->frame() == frame))
            found->second->setFrame(frame);
    }
}

void TaskbarStripController::hideAll()
{
    taskbar_.previews().hideTaskbarPreview();
    removePreviewDismissMonitors();
    hideTrayPanel();
    for (auto& [displayID, panel] : panels_)
        panel->orderOut();
}

void TaskbarStripController::startButtonPressed(const std::optional<std::string>& displayID)
{
    if (model_.isWindowsModeActive() && actions_.toggleLauncher) {
        actions_.toggleLauncher(screen(displayID) ? displayID : std::nullopt);
        return;
    }
    if (actions_.showSettings)
        actions_.showSettings(std::nullopt);
}

std::optional<TaskbarScreen> TaskbarStripController::screen(const std::optional<std::string>& displayID) const
{
    for (const TaskbarScreen& candidate : s_.desktop.screens()) {
        if (candidate.displayID == displayID)
            return candidate;
    }
    return std::nullopt;
}

void TaskbarStripController::stop()
{
    // The application gives the dock back right after this and takes its
    // parts apart later, a settings page committing an edit to the
    // configuration among them: from now on nothing here asks for the dock
    // or a strip again, neither a word that comes later nor work already
    // on the main queue.
    stopped_ = true;
    cancellables_.clear();
    blankClickObserver_.cancel();
    refreshTimer_.cancel();
    windowListObserver_.cancel();
    windowDetailObserver_.cancel();
    previewCardObserver_.cancel();
    spaceChangeObserver_.cancel();
    screenChangeObserver_.cancel();
    removePreviewDismissMonitors();
    hideAll();
    panels_.clear();
    // The dock is given back by its owner, the application, as it ends.
}

TaskbarPanel* TaskbarStripController::stripPanel(const std::string& displayID) const
{
    const auto found = panels_.find(displayID);
    return found == panels_.end() ? nullptr : found->second.get();
}

std::vector<std::string> TaskbarStripController::panelDisplayIDs() const
{
    std::vector<std::string> identifiers;
    for (const auto& [displayID, panel] : panels_)
        identifiers.push_back(displayID);
    return identifiers;
}

} // namespace tervalin::app
