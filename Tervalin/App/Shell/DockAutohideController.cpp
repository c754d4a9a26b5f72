// SPDX-License-Identifier: GPL-3.0-or-later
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
            restoreOriginals();
    });
}

DockAutohideController::~DockAutohideController()
{
    // The queue's work reads the members: the queue goes before any of
    // them, what waits there dropped and a change under way finished.
    queue_.reset();
}

void DockAutohideController::setHidden(bool active, bool hideDock)
{
    const bool hidden = active && hideDock;
    queue_->async([this, hidden] { apply(hidden); });
}

void DockAutohideController::restoreDock()
{
    queue_->sync([this] { restoreOriginals(); });
}

bool DockAutohideController::available()
{
    const auto autohides = settings_.dockAutohides();
    if (autohides || autohides.error().kind != platform::SystemSettingError::Kind::notAvailable)
        return true;
    // Asked every time the taskbar refreshes: said once, not every second.
    // A desktop without a dock to hide is no fault of anything: a notice.
    if (!reportedUnavailable_) {
        reportedUnavailable_ = true;
        vantrel::core::VantrelLogger::app().notice("The dock stays as it is: " + autohides.error().message);
        if (report_)
            mainQueue_->async([report = report_, text = autohides.error().message] { report(text); });
    }
    return false;
}

bool DockAutohideController::changed(const platform::SystemSettingOutcome& outcome)
{
    if (outcome)
        return true;
    vantrel::core::VantrelLogger::app().error("The dock's auto-hide setting failed: " + outcome.error().message);
    return false;
}

void DockAutohideController::apply(bool hidden)
{
    if (!hidden) {
        // Showing is giving the user's own values back; a dock the
        // application never hid is the user's and stays as it is.
        restoreOriginals();
        return;
    }
    if (!available())
        return;
    const auto state = currentState();
    if (!state)
        return;
    const bool delayMatches = state->revealDelay && *state->revealDelay == hiddenRevealDelay;
    if (state->autohides && delayMatches)
        return;
    // Without the user's values kept, nothing is changed: they could not be
    // given back.
    if (!storedOriginals() && !storeOriginals(*state))
        return;
    // The delay first: a dock whose auto-hide was then refused is not
    // hidden, and holds nothing of the application's that would keep the
    // user's own auto-hide from coming back.
    bool wrote = false;
    if (!delayMatches)
        wrote |= changed(settings_.setDockRevealDelay(hiddenRevealDelay));
    if (!state->autohides)
        wrote |= changed(settings_.setDockAutohides(true));
    if (wrote)
        changed(settings_.restartDock());
}

std::optional<DockAutohideController::Originals> DockAutohideController::currentState()
{
    // A value that cannot be read is unknown: it is neither the user's nor
    // the application's, and nothing is decided by it.
    const auto autohides = settings_.dockAutohides();
    if (!autohides) {
        vantrel::core::VantrelLogger::app().error("The dock's auto-hide setting failed: " + autohides.error().message);
        return std::nullopt;
    }
    const auto delay = settings_.dockRevealDelay();
    if (!delay) {
        vantrel::core::VantrelLogger::app().error("The dock's auto-hide setting failed: " + delay.error().message);
        return std::nullopt;
    }
    return Originals{autohides.value(), delay.value()};
}

bool DockAutohideController::holdsHiddenDelay(const Originals& state)
{
    return state.revealDelay && *state.revealDelay == hiddenRevealDelay;
}

bool DockAutohideController::autohidesAsLeft(const Originals& state, const Originals& originals)
{
    // Auto-hide with the application's delay is the application's; with a
    // delay of the user's, the user chose it since.
    return state.autohides && !originals.autohides && holdsHiddenDelay(state);
}

bool DockAutohideController::delayAsLeft(const Originals& state, const Originals& originals)
{
    return holdsHiddenDelay(state) && originals.revealDelay != state.revealDelay;
}

void DockAutohideController::restoreOriginals()
{
    const std::optional<Originals> originals = storedOriginals();
    if (!originals)
        return;
    const auto keepForNextLaunch = [](const std::string& why) {
        vantrel::core::VantrelLogger::app().error("The dock's own settings were not given back (" + why
                                                  + "); they are kept for the next launch.");
    };
    const std::optional<Originals> state = currentState();
    if (!state) {
        keepForNextLaunch("its settings could not be read");
        return;
    }
    // Only what still reads as the application left it goes back; what the
    // user changed since is theirs.
    bool wrote = false;
    bool refused = false;
    const auto write = [&](const platform::SystemSettingOutcome& outcome) {
        wrote |= changed(outcome);
        refused |= !outcome;
    };
    if (autohidesAsLeft(*state, *originals))
        write(settings_.setDockAutohides(false));
    if (delayAsLeft(*state, *originals))
        write(originals->revealDelay ? settings_.setDockRevealDelay(*originals->revealDelay)
                                     : settings_.removeDockRevealDelay());
    if (wrote)
        changed(settings_.restartDock());
    if (refused) {
        keepForNextLaunch("a change was refused");
        return;
    }
    // The originals go only once the dock reads as the user's again.
    const std::optional<Originals> after = currentState();
    if (!after) {
        keepForNextLaunch("its settings could not be read back");
        return;
    }
    if (autohidesAsLeft(*after, *originals) || delayAsLeft(*after, *originals)) {
        keepForNextLaunch("they did not read back as written");
        return;
    }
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
