#include "TervalinWindowAgent/WindowAgentController.h"

#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Runtime/VantrelSignpostLog.h"

#include <exception>
#include <string>
#include <utility>

namespace tervalin::window_agent {

using vantrel::core::VantrelConfig;
using vantrel::core::VantrelLogger;

std::shared_ptr<WindowAgentController> WindowAgentController::create(const WindowAgentBackends& backends)
{
    return std::shared_ptr<WindowAgentController>(new WindowAgentController(backends));
}

WindowAgentController::WindowAgentController(const WindowAgentBackends& backends)
    : backends_(backends)
    , mainQueue_(backends.scheduler.mainQueue())
    , axQueue_(backends.scheduler.makeSerialQueue(std::string(accessibilityQueueLabel)))
    , configSnapshot_(VantrelConfig::defaults(), backends.scheduler)
    , access_(backends, [this] { return currentConfig().windowsMode; })
    , inventory_(*this)
    , activation_(*this)
    , taskbarClicks_(*this)
    , dockMinimizer_(*this)
    , applicationCommands_(*this)
    , snapping_(*this)
    , reservedEdge_(*this)
    , dragSnapping_(*this)
    , scrollPosting_(backends.pointer)
    , thumbnailProvider_(WindowThumbnailProvider::create(backends.capture, backends.scheduler))
    , switcherPanel_(*this)
    , altTab_(*this)
    , taskbarPreview_(*this)
    , snapLayouts_(*this)
    , snapAssist_(*this)
    , axWork_(axQueue_)
{
    // The features' own reactions to every applied configuration come first.
    configEffects_.push_back([this](const VantrelConfig& config) { reservedEdge_.applyConfig(config); });
    configEffects_.push_back([this](const VantrelConfig& config) { hidePanelsTurnedOff(config); });
}

void WindowAgentController::applyConfig(const VantrelConfig& effective)
{
    // A new generation before the new configuration is visible: an action
    // that reads Windows mode on from it belongs to the new generation.
    if (!effective.windowsMode)
        generation_.fetch_add(1);
    configSnapshot_.swap(effective.normalized());
    if (!effective.windowsMode || !effective.altTab.enabled) {
        runOnMain([weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->altTab().cancelAltTab([](bool) {});
        });
    }
    if (!effective.windowsMode) {
        runOnMain([weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->hideAllPanels();
        });
    }
    submitAction(applyConfigActionName, [weak = weak_from_this(), effective] {
        if (auto self = weak.lock())
            self->applyConfigEffects(effective);
    });
}

void WindowAgentController::submitAction(const char* name, Work work)
{
    const std::uint64_t generation = generation_.load();
    axWork_.submit(true, [weak = weak_from_this(), name, generation, work = std::move(work)] {
        if (auto self = weak.lock())
            self->runAction(name, generation, work);
    });
}

void WindowAgentController::submitBackground(Work work)
{
    axWork_.submit(false, [weak = weak_from_this(), work = std::move(work)] {
        if (auto alive = weak.lock())
            work();
    });
}

void WindowAgentController::runOnMain(Work work) { mainQueue_->async(std::move(work)); }

std::uint64_t WindowAgentController::runningActionGeneration() const
{
    if (axQueue_->isCurrent() && executingGeneration_)
        return *executingGeneration_;
    return generation_.load();
}

VantrelConfig WindowAgentController::currentConfig() const
{
    VantrelConfig config = configSnapshot_.load();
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
    executingGeneration_ = generation;
    auto signpost = vantrel::core::VantrelSignpostLog::windowAgent().beginInterval(name);
    // A failing action answers its caller through its dropped reply; the
    // queue goes on with the next one.
    try {
        work();
    } catch (const std::exception& error) {
        VantrelLogger::windowAgent().error(std::string(name) + " failed: " + error.what());
    }
    signpost.end();
    executingGeneration_.reset();
}

void WindowAgentController::hideSnapPanels()
{
    dragSnapping_.outline().hide();
    snapLayouts_.hideSnapLayouts();
    snapAssist_.dismissSnapAssist();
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
    const bool snapPanels = config.windowsMode && (snapping.edgeSnap || snapping.cornerSnap ||
                                                   snapping.dragTopMaximize || snapping.snapLayouts);
    const bool snapAssist = config.windowsMode && snapping.snapAssist;
    if (previews && snapPanels && snapAssist)
        return;
    runOnMain([weak = weak_from_this(), previews, snapPanels, snapAssist] {
        auto self = weak.lock();
        if (!self)
            return;
        if (!previews)
            self->hideTaskbarPreview();
        if (!snapPanels)
            self->hideSnapPanels();
        if (!snapAssist)
            self->snapAssist().dismissSnapAssist();
    });
}

void WindowAgentController::applyConfigEffects(const VantrelConfig& config)
{
    std::vector<ConfigEffect> effects;
    {
        std::lock_guard lock(effectsMutex_);
        effects = configEffects_;
    }
    for (const auto& effect : effects)
        effect(config);
}

} // namespace tervalin::window_agent
