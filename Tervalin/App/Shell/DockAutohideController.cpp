#include "Tervalin/App/Shell/DockAutohideController.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

namespace tervalin::app {

namespace {

constexpr std::string_view autohidesKey = "autohides";
constexpr std::string_view revealDelayKey = "revealDelay";

} // namespace

DockAutohideController::DockAutohideController(platform::SystemSettings& settings, platform::Defaults& defaults,
                                               platform::Scheduler& scheduler,
                                               std::function<void(std::string)> report)
    : settings_(settings), defaults_(defaults), mainQueue_(scheduler.mainQueue()),
      queue_(scheduler.makeSerialQueue("com.caldremon.tervalin.app.dock-autohide")), report_(std::move(report))
{
    // An earlier run that ended while it had the dock hidden left the user's
    // values behind: they come back before anything else happens.
    queue_->async([this] {
        if (storedOriginals())
            restoreOriginals(true);
    });
}

void DockAutohideController::setHidden(bool active, bool hideDock)
{
    const bool hidden = active && hideDock;
    queue_->async([this, hidden] { apply(hidden); });
}

void DockAutohideController::restoreDock()
{
    queue_->sync([this] { restoreOriginals(false); });
}

bool DockAutohideController::available()
{
    const auto autohides = settings_.dockAutohides();
    if (autohides || autohides.error().kind != platform::SystemSettingError::Kind::notAvailable)
        return true;
    // Asked every time the taskbar refreshes: said once, not every second.
    if (!reportedUnavailable_) {
        reportedUnavailable_ = true;
        vantrel::core::VantrelLogger::app().error("Dock command failed: " + autohides.error().message);
        if (report_)
            mainQueue_->async([report = report_, text = autohides.error().message] { report(text); });
    }
    return false;
}

bool DockAutohideController::changed(const platform::SystemSettingOutcome& outcome, bool logFailures)
{
    if (outcome)
        return true;
    if (logFailures)
        vantrel::core::VantrelLogger::app().error("Dock command failed: " + outcome.error().message);
    return false;
}

void DockAutohideController::apply(bool hidden)
{
    if (!hidden) {
        // Showing is giving the user's own values back; a dock the
        // application never hid is the user's and stays as it is.
        restoreOriginals(true);
        return;
    }
    if (!available())
        return;
    const bool autohides = settings_.dockAutohides().valueOr(false);
    const std::optional<double> delay = settings_.dockRevealDelay().valueOr(std::nullopt);
    const bool delayMatches = delay && *delay == hiddenRevealDelay;
    if (autohides && delayMatches)
        return;
    // Without the user's values kept, nothing is changed: they could not be
    // given back.
    if (!storedOriginals() && !storeOriginals({autohides, delay}))
        return;
    bool wrote = false;
    if (!autohides)
        wrote |= changed(settings_.setDockAutohides(true), true);
    if (!delayMatches)
        wrote |= changed(settings_.setDockRevealDelay(hiddenRevealDelay), true);
    if (wrote)
        changed(settings_.restartDock(), true);
}

void DockAutohideController::restoreOriginals(bool logFailures)
{
    const std::optional<Originals> originals = storedOriginals();
    if (!originals)
        return;
    // Only what still reads as the application left it goes back; what the
    // user changed since is theirs.
    bool wrote = false;
    if (settings_.dockAutohides().valueOr(false) && !originals->autohides)
        wrote |= changed(settings_.setDockAutohides(false), logFailures);
    const std::optional<double> delay = settings_.dockRevealDelay().valueOr(std::nullopt);
    if (delay && *delay == hiddenRevealDelay && originals->revealDelay != delay) {
        wrote |= changed(originals->revealDelay ? settings_.setDockRevealDelay(*originals->revealDelay)
                                                : settings_.removeDockRevealDelay(),
                         logFailures);
    }
    if (wrote)
        changed(settings_.restartDock(), logFailures);
    try {
        defaults_.remove(originalsKey);
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().error(std::string("Could not forget the dock's settings: ") + error.what());
    }
}

std::optional<DockAutohideController::Originals> DockAutohideController::storedOriginals() const
{
    const auto stored = defaults_.value(originalsKey);
    const auto* dictionary = stored ? stored->get<platform::DefaultsValue::Dictionary>() : nullptr;
    if (dictionary == nullptr)
        return std::nullopt;
    Originals originals;
    if (const auto found = dictionary->find(autohidesKey); found != dictionary->end() && found->second.get<bool>())
        originals.autohides = *found->second.get<bool>();
    if (const auto found = dictionary->find(revealDelayKey); found != dictionary->end() && found->second.get<double>())
        originals.revealDelay = *found->second.get<double>();
    return originals;
}

bool DockAutohideController::storeOriginals(const Originals& originals)
{
    platform::DefaultsValue::Dictionary record{{std::string(autohidesKey), originals.autohides}};
    if (originals.revealDelay)
        record.emplace(std::string(revealDelayKey), *originals.revealDelay);
    try {
        defaults_.set(std::string(originalsKey), std::move(record));
        return true;
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().error(std::string("Could not keep the dock's settings: ") + error.what());
        return false;
    }
}

} // namespace tervalin::app
