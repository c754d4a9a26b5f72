// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/WindowAgentController.h"

#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "TervalinWindowAgent/Commands/ApplicationCommands.h"
#include "TervalinWindowAgent/Inventory/WindowInventory.h"
#include "TervalinWindowAgent/Inventory/WindowLookup.h"
#include "TervalinWindowAgent/Preview/TaskbarPreview.h"
#include "TervalinWindowAgent/ReservedEdge/TaskbarReservedEdge.h"
#include "TervalinWindowAgent/Scroll/ScrollPosting.h"
#include "TervalinWindowAgent/Snapping/DragSnapping.h"
#include "TervalinWindowAgent/Snapping/SnapAssist.h"
#include "TervalinWindowAgent/Snapping/SnapLayouts.h"
#include "TervalinWindowAgent/Snapping/WindowSnapping.h"
#include "TervalinWindowAgent/Switcher/AltTabSwitcher.h"
#include "TervalinWindowAgent/Switcher/SwitcherPanel.h"
#include "TervalinWindowAgent/Taskbar/DockMinimizer.h"
#include "TervalinWindowAgent/Taskbar/TaskbarClicks.h"
#include "TervalinWindowAgent/Taskbar/WindowActivation.h"
#include "TervalinWindowAgent/Thumbnails/WindowThumbnailProvider.h"
#include "TervalinWindowAgent/WhileAlive.h"

#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Runtime/VantrelSignpostLog.h"

#include <exception>
#include <string>
#include <utility>

namespace tervalin::window_agent {

using vantrel::core::VantrelConfig;
using vantrel::core::VantrelLogger;
using vantrel::core::VantrelWindowRecord;

namespace {

// The guard every item of the Accessibility queue runs under: a failure is
// logged and the queue goes on with its next item. A reply the item dropped
// on the way answers its caller with NO or nothing.
void runGuarded(const char* name, const std::function<void()>& work) noexcept
{
    // The handlers build strings, which can throw in turn. The outer try takes care of that,
    // because the function is noexcept and an exception leaving it would end the process through
    // std::terminate.
    try {
        try {
            work();
        } catch (const std::exception& error) {
            VantrelLogger::windowAgent().error(std::string(name) + " failed: " + error.what());
        } catch (...) {
            VantrelLogger::windowAgent().error(std::string(name) + " failed");
        }
    } catch (...) {
        // Not even the log line could be written; the queue still goes on.
    }
}

} // namespace

std::shared_ptr<WindowAgentController> WindowAgentController::create(const WindowAgentBackends& backends)
{
    return std::shared_ptr<WindowAgentController>(new WindowAgentController(backends));
}

// Members are built in the order the header declares them, and that order matters: the queues,
// generation and snapshot come before access_, whose callback reads them through currentConfig().
// The features receive *this while it is still under construction, so their constructors may keep
// the reference but must not use a feature declared later. Nor can they submit work yet:
// weak_from_this() is still empty here, so whileAlive would turn such work into nothing.
WindowAgentController::WindowAgentController(const WindowAgentBackends& backends)
    : backends_(backends)
    , mainQueue_(backends.scheduler.mainQueue())
    , axQueue_(backends.scheduler.makeSerialQueue(std::string(accessibilityQueueLabel)))
    , configSnapshot_(VantrelConfig::defaults(), backends.scheduler)
    , access_(std::make_unique<AccessibilityAccess>(backends, [this] { return currentConfig().windowsMode; }))
    , inventory_(std::make_unique<WindowInventory>(*this))
    , windowLookup_(std::make_unique<WindowLookup>(*this))
    , activation_(std::make_unique<WindowActivation>(*this))
    , taskbarClicks_(std::make_unique<TaskbarClicks>(*this))
    , dockMinimizer_(std::make_unique<DockMinimizer>(*this))
    , applicationCommands_(std::make_unique<ApplicationCommands>(*this))
    , snapping_(std::make_unique<WindowSnapping>(*this))
    , reservedEdge_(std::make_unique<TaskbarReservedEdge>(*this))
    , dragSnapping_(std::make_unique<DragSnapping>(*this))
    , scrollPosting_(std::make_unique<ScrollPosting>(backends.pointer))
    , thumbnailProvider_(WindowThumbnailProvider::create(backends.capture, backends.scheduler))
    , switcherPanel_(std::make_unique<SwitcherPanel>(*this))
    , altTab_(std::make_unique<AltTabSwitcher>(*this))
    , taskbarPreview_(std::make_unique<TaskbarPreview>(*this))
    , snapLayouts_(std::make_unique<SnapLayouts>(*this))
    , snapAssist_(std::make_unique<SnapAssist>(*this))
    , axWork_(axQueue_)
{
    // The features' own reactions to every applied configuration come first.
    configEffects_.push_back([this](const VantrelConfig& config) { reservedEdge_->applyConfig(config); });
    // Capturing the raw `this` is enough: the controller owns the list, and applyConfigEffects
    // runs only while whileAlive holds the controller. No lock is needed, as no other thread can
    // know the object yet.
    configEffects_.push_back([this](const VantrelConfig& config) { hidePanelsTurnedOff(config); });
}

// Defaulted here because the unique_ptr members need complete types to delete, and the header only
// forward-declares them. Members go in reverse order, so axWork_ is destroyed before the features
// its items use.
WindowAgentController::~WindowAgentController() = default;

void WindowAgentController::applyConfig(const VantrelConfig& effective)
{
    // The new configuration is visible before the new generation: an action
    // that takes the new generation then reads the new configuration, and
    // one that took the old generation meets the new one when it runs and
    // reads Windows mode off. The other way round, an action submitted and
    // run between the two steps took the new generation and still read
    // Windows mode on.
    configSnapshot_.swap(effective.normalized());
    // Only a configuration with Windows mode off raises the number. Switching the mode back on
    // leaves it alone, which keeps the actions from before the switch stale.
    if (!effective.windowsMode)
        generation_.fetch_add(1);
    const auto weak = weak_from_this();
    if (!effective.windowsMode || !effective.altTab.enabled)
        runOnMain(whileAlive(weak, &WindowAgentController::altTab, [](AltTabSwitcher& altTab) {
            altTab.cancelAltTab([](bool) {});
        }));
    if (!effective.windowsMode)
        runOnMain(whileAlive(weak, [](WindowAgentController& self) { self.hideAllPanels(); }));
    // Submitted after the number was raised, so this action belongs to the new generation. The
    // lambda keeps its own copy of the configuration, as given and not normalised; the effects get
    // that copy even if a newer configuration is published before they run.
    submitAction(applyConfigActionName, whileAlive(weak, [effective](WindowAgentController& self) {
                     self.applyConfigEffects(effective);
                 }));
}

void WindowAgentController::submitAction(const char* name, Work work)
{
    // Taken when the action is submitted, not when it runs; read inside the lambda, it would
    // always match the current generation and no action could ever be recognised as stale.
    const std::uint64_t generation = generation_.load();
    axWork_.submit(true, whileAlive(weak_from_this(), [name, generation, work = std::move(work)](
                                                          WindowAgentController& self) {
                       self.runAction(name, generation, work);
                   }));
}

void WindowAgentController::submitBackground(const char* name, Work work)
{
    // No generation is recorded, so executingGeneration_ stays empty while this runs and
    // currentConfig() returns the snapshot as it is. The false marks the work as the lower
    // priority.
    axWork_.submit(false, whileAlive(weak_from_this(), [name, work = std::move(work)](WindowAgentController&) {
                       runGuarded(name, work);
                   }));
}

void WindowAgentController::postToAccessibilityQueue(const char* name, Work work, platform::Duration delay)
{
    // Goes straight to the queue and past axWork_, so the ranking of actions before inventories
    // does not apply to it. If the controller is gone when the delay ends, nothing runs.
    axQueue_->asyncAfter(delay, whileAlive(weak_from_this(), [name, work = std::move(work)](WindowAgentController&) {
                             runGuarded(name, work);
                         }));
}

// Passes the work on as it is, with neither runGuarded nor a check that the controller lives; work
// that touches the controller has to be wrapped in whileAlive, as the callers here do.
void WindowAgentController::runOnMain(Work work) { mainQueue_->async(std::move(work)); }

std::uint64_t WindowAgentController::runningActionGeneration() const
{
    // isCurrent() must come first: executingGeneration_ is a plain optional that belongs to the
    // Accessibility queue, and reading it from another thread would be a data race.
    if (axQueue_->isCurrent() && executingGeneration_)
        return *executingGeneration_;
    return generation_.load();
}

VantrelConfig WindowAgentController::currentConfig() const
{
    // Loaded before the generations are compared. Should Windows mode go off and on again
    // meanwhile, a snapshot that shows it on again was published after the number was raised, so
    // the comparison below still finds the action stale.
    VantrelConfig config = configSnapshot_.load();
    // An action submitted under generation 1 that runs after a switch-off raised it to 2 gets
    // Windows mode off, whatever the snapshot says. Only the returned copy changes.
    if (axQueue_->isCurrent() && executingGeneration_ && *executingGeneration_ != generation_.load())
        config.windowsMode = false;
    return config;
}

void WindowAgentController::addConfigEffect(ConfigEffect effect)
{
    std::lock_guard lock(effectsMutex_);
    configEffects_.push_back(std::move(effect));
}

void WindowAgentController::runAction(const char* name, std::uint64_t generation, const Work& work)
{
    // Marks the queue as being inside an action until the reset below. runGuarded lets no
    // exception out, so work that fails still gets there; a value left behind would make later
    // background work count as part of this action.
    executingGeneration_ = generation;
    auto signpost = vantrel::core::VantrelSignpostLog::windowAgent().beginInterval(name);
    runGuarded(name, work);
    signpost.end();
    executingGeneration_.reset();
}

void WindowAgentController::hideTaskbarPreview() { taskbarPreview_->hideTaskbarPreview(); }

void WindowAgentController::hideSnapPanels()
{
    dragSnapping_->outline().hide();
    snapLayouts_->hideSnapLayouts();
    snapAssist_->dismissSnapAssist();
}

void WindowAgentController::hideAllPanels()
{
    hideTaskbarPreview();
    hideSnapPanels();
}

// Inside "ApplyConfig", from the record as it was given.
void WindowAgentController::hidePanelsTurnedOff(const VantrelConfig& config)
{
    const auto& snapping = config.snapping;
    const bool previews = config.windowsMode && config.taskbar.enabled && config.taskbar.hoverPreview;
    // These four settings share one answer, so the panels stay while at least one is on. Snap
    // Assist has its own, but hideSnapPanels dismisses it too, so with all four off it closes even
    // if its setting is on.
    const bool snapPanels = config.windowsMode && (snapping.edgeSnap || snapping.cornerSnap ||
                                                   snapping.dragTopMaximize || snapping.snapLayouts);
    const bool snapAssist = config.windowsMode && snapping.snapAssist;
    if (previews && snapPanels && snapAssist)
        return;
    // This runs on the Accessibility queue while the panels belong to the main thread, so the
    // three answers travel by value and are not worked out again there.
    runOnMain(whileAlive(weak_from_this(), [previews, snapPanels, snapAssist](WindowAgentController& self) {
        if (!previews)
            self.hideTaskbarPreview();
        if (!snapPanels)
            self.hideSnapPanels();
        if (!snapAssist)
            self.snapAssist().dismissSnapAssist();
    }));
}

void WindowAgentController::applyConfigEffects(const VantrelConfig& config)
{
    std::vector<ConfigEffect> effects;
    {
        // The list is copied under the lock and run without it. An effect that calls
        // addConfigEffect would otherwise deadlock on the mutex; as it is, the added effect first
        // runs with the next configuration.
        std::lock_guard lock(effectsMutex_);
        effects = configEffects_;
    }
    // An exception from one effect leaves the loop and is logged by runGuarded, so the effects
    // after it do not run for this configuration.
    for (const auto& effect : effects)
        effect(config);
}

// From here on each method hands its call to the feature that does the work, adding no queue hop
// and no configuration check, so the caller must already be where that feature may be used.
std::vector<VantrelWindowRecord> WindowAgentController::currentInventory(bool includeMinimized)
{
    return inventory_->currentInventory(includeMinimized);
}

InventoryReading WindowAgentController::readInventory(bool includeMinimized)
{
    return inventory_->readInventory(includeMinimized);
}

std::optional<VantrelWindowRecord> WindowAgentController::currentRecord(const VantrelWindowRecord& record)
{
    return activation_->currentRecord(record);
}

std::optional<platform::AccessibilityElement> WindowAgentController::axWindow(const VantrelWindowRecord& record)
{
    return windowLookup_->axWindow(record);
}

bool WindowAgentController::raiseWindow(const VantrelWindowRecord& record) { return activation_->raiseWindow(record); }

bool WindowAgentController::launchApplication(const std::optional<std::string>& bundleID,
                                              std::vector<std::string> arguments)
{
    return activation_->launchApplication(bundleID, std::move(arguments));
}

bool WindowAgentController::closeWindow(const VantrelWindowRecord& record)
{
    return applicationCommands_->closeWindow(record);
}

} // namespace tervalin::window_agent
