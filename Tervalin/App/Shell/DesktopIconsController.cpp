// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Shell/DesktopIconsController.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

namespace tervalin::app {

namespace {

void logFailure(const platform::SystemSettingOutcome& outcome)
{
    if (!outcome)
        vantrel::core::VantrelLogger::app().error("Desktop-icons command failed: " + outcome.error().message);
}

} // namespace

DesktopIconsController::DesktopIconsController(platform::SystemSettings& settings, platform::Defaults& defaults,
                                               platform::Scheduler& scheduler, DesktopIconsTogglePanel& panel,
                                               std::function<void()> reminimizeFinderWindows)
    : settings_(settings), defaults_(defaults), mainQueue_(scheduler.mainQueue()),
      queue_(scheduler.makeSerialQueue("com.caldremon.tervalin.app.desktop-icons")), panel_(panel),
      reminimizeFinderWindows_(std::move(reminimizeFinderWindows))
{
}

bool DesktopIconsController::boolDefault(std::string_view key) const { return defaults_.boolValue(key).value_or(false); }

void DesktopIconsController::store(std::string_view key, bool value)
{
    try {
        defaults_.set(std::string(key), value);
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().error("Could not store " + std::string(key) + ": " + error.what());
    }
}

void DesktopIconsController::setUp()
{
    toggleModel_.onTap = lifetime_.guard([this] { toggle(); });
    const bool enabled = boolDefault(enabledKey);
    if (enabled && !defaults_.value(hiddenKey))
        store(hiddenKey, true);
    if (enabled)
        apply();
    updateToggleButton();
}

void DesktopIconsController::setEnabled(bool enabled)
{
    if (enabled == boolDefault(enabledKey))
        return;
    // Switching the feature on hides the icons at once; off shows them.
    store(enabledKey, enabled);
    store(hiddenKey, enabled);
    apply();
    updateToggleButton();
}

void DesktopIconsController::toggle()
{
    store(hiddenKey, !boolDefault(hiddenKey));
    apply();
    toggleModel_.hidden.set(boolDefault(hiddenKey));
}

void DesktopIconsController::apply()
{
    const bool hidden = boolDefault(hiddenKey);
    queue_->async([this, hidden] { applyHidden(hidden); });
}

void DesktopIconsController::applyHidden(bool hidden)
{
    if (settings_.desktopIconsHidden().valueOr(false) != hidden)
        logFailure(settings_.setDesktopIconsHidden(hidden));
    if (settings_.desktopDrawn().valueOr(true))
        return;
    const platform::SystemSettingOutcome drawn = settings_.setDesktopDrawn(true);
    logFailure(drawn);
    if (drawn && reminimizeFinderWindows_)
        mainQueue_->async(lifetime_.guard([reminimize = reminimizeFinderWindows_] { reminimize(); }));
}

void DesktopIconsController::updateToggleButton()
{
    if (!boolDefault(enabledKey)) {
        panel_.orderOutAndDrop();
        return;
    }
    toggleModel_.hidden.set(boolDefault(hiddenKey));
    panel_.show(toggleModel_);
}

} // namespace tervalin::app
