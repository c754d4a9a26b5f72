// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/WindowAgentBackends.h"

#include "Platform/Accessibility/AccessibilityElement.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Geometry/WindowRecord.h"
#include "VantrelCore/Runtime/AtomicSnapshot.h"
#include "VantrelCore/Runtime/PrioritizedWorkQueue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervalin::window_agent {

class AccessibilityAccess;
class AltTabSwitcher;
class ApplicationCommands;
class DockMinimizer;
class DragSnapping;
struct InventoryReading;
class ScrollPosting;
class SnapAssist;
class SnapLayouts;
class SwitcherPanel;
class TaskbarClicks;
class TaskbarPreview;
class TaskbarReservedEdge;
class WindowActivation;
class WindowInventory;
class WindowLookup;
class WindowSnapping;
class WindowThumbnailProvider;

// The one object of the window agent that acts on other applications'
// windows. Every action, and every window inventory, runs on one serial
// Accessibility queue, interactive work (actions) before background work
// (inventories), so a click is never stuck behind a full window list and two
// actions never message applications at the same time. Whatever an item of
// that queue throws is logged, and the queue goes on with the next item.
//
// The controller holds the agent's effective configuration, published for
// lock-free reads from any thread, and an action generation: applying a
// configuration with Windows mode off (switched off, or the kill switch
// engaged) starts a new generation, and an action submitted under an older
// one still runs but reads Windows mode as off through currentConfig(), so it
// refuses without touching a window, even when Windows mode is back on by
// then. Actions are never cancelled while they wait.
//
// The controller also owns every feature's state; the features reach one
// another through it (the inventory, raising and launching, taskbar clicks,
// Dock minimising, application commands and menus, scroll posting, window
// thumbnails, the hover preview, the Alt-Tab switcher and its panel,
// snapping with Snap Layouts and Snap Assist, the taskbar's reserved edge).
// A configuration that turns a panel's feature off hides that panel; one
// with Windows mode off hides every panel and drops every offer still on
// its way to the screen. Each feature's header is its own: a caller includes
// those of the features it uses.
class WindowAgentController : public std::enable_shared_from_this<WindowAgentController> {
public:
    using Work = std::function<void()>;
    // What a feature does whenever a configuration is applied; runs inside
    // the "ApplyConfig" action with the configuration as it was given.
    using ConfigEffect = std::function<void(const vantrel::core::VantrelConfig&)>;

    static constexpr std::string_view accessibilityQueueLabel = "com.caldremon.tervalin.window-agent.ax";
    static constexpr const char* applyConfigActionName = "ApplyConfig";

    // Until the first configuration is applied the snapshot holds the
    // defaults. The backends must outlive the controller.
    static std::shared_ptr<WindowAgentController> create(const WindowAgentBackends& backends);
    ~WindowAgentController();
    WindowAgentController(const WindowAgentController&) = delete;
    WindowAgentController& operator=(const WindowAgentController&) = delete;

    const WindowAgentBackends& backends() const { return backends_; }

    // Main thread. Publishes the normalised configuration; with Windows mode
    // off a new action generation follows it. With Windows mode or the
    // switcher off, the switcher is cancelled (on a later turn). Then submits
    // "ApplyConfig".
    void applyConfig(const vantrel::core::VantrelConfig& effective);

    // Any thread. Runs `work` later on the Accessibility queue, ahead of
    // every waiting inventory, timed by a signpost named `name` (a literal).
    // The action belongs to the generation current now.
    void submitAction(const char* name, Work work);
    // Any thread. Runs `work` on the Accessibility queue once no action
    // waits; outside any action, so it reads the configuration unchanged.
    // `name` (a literal) names it in the log should it fail.
    void submitBackground(const char* name, Work work);
    // Any thread. Runs `work` on the Accessibility queue itself, `delay`
    // from now, between the work queue's items; outside any action.
    void postToAccessibilityQueue(const char* name, Work work, platform::Duration delay = {});
    // Any thread; never waits.
    void runOnMain(Work work);

    // The configuration gate, from any thread: the published effective
    // configuration, with Windows mode reported off inside an action whose
    // generation has passed. Read it where it is needed; never keep it.
    vantrel::core::VantrelConfig currentConfig() const;
    // The current action generation.
    std::uint64_t actionGeneration() const { return generation_.load(); }
    // The generation of the action running now; outside an action, the
    // current one.
    std::uint64_t runningActionGeneration() const;

    // Registered before the first configuration is applied; each runs, in
    // order, inside every "ApplyConfig".
    void addConfigEffect(ConfigEffect effect);

    const std::shared_ptr<platform::Queue>& accessibilityQueue() const { return axQueue_; }
    // The Accessibility primitives; used on the Accessibility queue only.
    AccessibilityAccess& accessibility() { return *access_; }

    // The features. Except where they say otherwise, used on the
    // Accessibility queue only, inside actions.
    WindowInventory& inventory() { return *inventory_; }
    WindowActivation& activation() { return *activation_; }
    TaskbarClicks& taskbarClicks() { return *taskbarClicks_; }
    DockMinimizer& dockMinimizer() { return *dockMinimizer_; }
    ApplicationCommands& applicationCommands() { return *applicationCommands_; }
    WindowSnapping& snapping() { return *snapping_; }
    // Started and stopped by applied configurations; see its own notes for
    // where each part runs.
    TaskbarReservedEdge& reservedEdge() { return *reservedEdge_; }
    // The outline lives on the main thread; see its own notes.
    DragSnapping& dragSnapping() { return *dragSnapping_; }
    // On the main thread.
    ScrollPosting& scrollPosting() { return *scrollPosting_; }
    // From any thread.
    WindowThumbnailProvider& thumbnailProvider() { return *thumbnailProvider_; }
    // On the main thread: the Alt-Tab switcher and its panel.
    AltTabSwitcher& altTab() { return *altTab_; }
    SwitcherPanel& switcherPanel() { return *switcherPanel_; }
    // The panels, on the main thread; see their own notes for what runs on
    // the Accessibility queue.
    TaskbarPreview& taskbarPreview() { return *taskbarPreview_; }
    SnapLayouts& snapLayouts() { return *snapLayouts_; }
    SnapAssist& snapAssist() { return *snapAssist_; }

    // Main thread. The preview; the drag outline, Snap Layouts and Snap
    // Assist; all of them (the switcher goes with its session).
    void hideTaskbarPreview();
    void hideSnapPanels();
    void hideAllPanels();

    // The shared window operations, as the features call them.
    std::vector<vantrel::core::VantrelWindowRecord> currentInventory(bool includeMinimized);
    InventoryReading readInventory(bool includeMinimized);
    std::optional<vantrel::core::VantrelWindowRecord> currentRecord(const vantrel::core::VantrelWindowRecord& record);
    // The record's own window (see WindowLookup).
    std::optional<platform::AccessibilityElement> axWindow(const vantrel::core::VantrelWindowRecord& record);
    bool raiseWindow(const vantrel::core::VantrelWindowRecord& record);
    bool launchApplication(const std::optional<std::string>& bundleID, std::vector<std::string> arguments);
    bool closeWindow(const vantrel::core::VantrelWindowRecord& record);

private:
    explicit WindowAgentController(const WindowAgentBackends& backends);

    void runAction(const char* name, std::uint64_t generation, const Work& work);
    void applyConfigEffects(const vantrel::core::VantrelConfig& config);
    void hidePanelsTurnedOff(const vantrel::core::VantrelConfig& config);

    const WindowAgentBackends backends_;
    const std::shared_ptr<platform::Queue> mainQueue_;
    const std::shared_ptr<platform::Queue> axQueue_;
    std::atomic<std::uint64_t> generation_{1};
    // Touched on the Accessibility queue only.
    std::optional<std::uint64_t> executingGeneration_;
    vantrel::core::AtomicSnapshot<vantrel::core::VantrelConfig> configSnapshot_;
    std::unique_ptr<AccessibilityAccess> access_;
    std::mutex effectsMutex_;
    std::vector<ConfigEffect> configEffects_;
    std::unique_ptr<WindowInventory> inventory_;
    std::unique_ptr<WindowLookup> windowLookup_;
    std::unique_ptr<WindowActivation> activation_;
    std::unique_ptr<TaskbarClicks> taskbarClicks_;
    std::unique_ptr<DockMinimizer> dockMinimizer_;
    std::unique_ptr<ApplicationCommands> applicationCommands_;
    std::unique_ptr<WindowSnapping> snapping_;
    std::unique_ptr<TaskbarReservedEdge> reservedEdge_;
    std::unique_ptr<DragSnapping> dragSnapping_;
    std::unique_ptr<ScrollPosting> scrollPosting_;
    const std::shared_ptr<WindowThumbnailProvider> thumbnailProvider_;
    std::unique_ptr<SwitcherPanel> switcherPanel_;
    std::unique_ptr<AltTabSwitcher> altTab_;
    std::unique_ptr<TaskbarPreview> taskbarPreview_;
    std::unique_ptr<SnapLayouts> snapLayouts_;
    std::unique_ptr<SnapAssist> snapAssist_;
    // Last: made on the Accessibility queue once everything it runs exists.
    vantrel::core::PrioritizedWorkQueue axWork_;
};

} // namespace tervalin::window_agent
