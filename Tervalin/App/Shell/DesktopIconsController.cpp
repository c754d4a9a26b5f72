// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Shell/DesktopIconsController.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

namespace tervalin::app {

namespace {

const platform::Logger& logger() { return vantrel::core::VantrelLogger::app(); }

void logFailure(const platform::SystemSettingOutcome& outcome)
{
    if (!outcome)
        logger().error("Desktop-icons command failed: " + outcome.error().message);
}

void keptForNextLaunch(const std::string& why)
{
    logger().error("The desktop icons' own setting was not given back (" + why + "); it is kept for the next launch.");
}

} // namespace

DesktopIconsController::DesktopIconsController(platform::SystemSettings& settings, platform::Defaults& defaults,
                                               platform::Defaults& originals, platform::Scheduler& scheduler,
                                               DesktopIconsTogglePanel& panel,
                                               std::function<void()> reminimizeFinderWindows)
    : settings_(settings), defaults_(defaults), originals_(originals), mainQueue_(scheduler.mainQueue()),
      queue_(scheduler.makeSerialQueue("com.caldremon.tervalin.app.desktop-icons")), panel_(panel),
      reminimizeFinderWindows_(std::move(reminimizeFinderWindows))
{
}

DesktopIconsController::~DesktopIconsController()
{
    // The queue's work reads the members: the queue goes before any of
    // them, what waits there dropped and a change under way finished.
    queue_.reset();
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
    if (enabled && defaults_.value(hiddenKey) && !originals_.value(originalKey)) {
        // On since an earlier version that kept no value of the user's: the
        // desktop holds that version's change, and shown is what switching
        // off gave back then.
        try {
            originals_.set(std::string(originalKey), false);
        } catch (const std::exception& error) {
            logger().error(std::string("Could not keep the desktop icons' own setting: ") + error.what());
        }
    }
    if (enabled && !defaults_.value(hiddenKey))
        store(hiddenKey, true);
    if (enabled)
        apply();
    else if (originals_.value(originalKey))
        // An earlier run could not give the user's value back.
        queue_->async([this] { giveBackOriginal(); });
    updateToggleButton();
}

void DesktopIconsController::setEnabled(bool enabled)
{
    if (enabled == boolDefault(enabledKey))
        return;
    // Switching the feature on hides the icons at once; off gives the
    // desktop back as the user had it.
    store(enabledKey, enabled);
    store(hiddenKey, enabled);
    if (enabled)
        apply();
    else
        queue_->async([this] { giveBackOriginal(); });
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
    // Without the user's own value kept, nothing is changed: it could not
    // be given back.
    if (!keepOriginal())
        return;
    if (settings_.desktopIconsHidden().valueOr(false) != hidden)
        logFailure(settings_.setDesktopIconsHidden(hidden));
    drawDesktop();
}

bool DesktopIconsController::keepOriginal()
{
    if (originals_.boolValue(originalKey))
        return true;
    const auto own = settings_.desktopIconsHidden();
    if (!own) {
        logger().error("Desktop-icons command failed: " + own.error().message);
        return false;
    }
    try {
        originals_.set(std::string(originalKey), own.value());
        return true;
    } catch (const std::exception& error) {
        logger().error(std::string("Could not keep the desktop icons' own setting: ") + error.what());
        return false;
    }
}

void DesktopIconsController::giveBackOriginal()
{
    // Earlier versions kept no value of the user's: shown, as they left it.
    const bool original = originals_.boolValue(originalKey).value_or(false);
    const auto current = settings_.desktopIconsHidden();
    if (!current) {
        keptForNextLaunch(current.error().message);
        return;
    }
    if (current.value() != original) {
        const auto outcome = settings_.setDesktopIconsHidden(original);
        if (!outcome) {
            keptForNextLaunch(outcome.error().message);
            return;
        }
        const auto after = settings_.desktopIconsHidden();
        if (!after || after.value() != original) {
            keptForNextLaunch("it did not read back as written");
            return;
        }
    }
    drawDesktop();
    try {
        originals_.remove(originalKey);
    } catch (const std::exception& error) {
        logger().error(std::string("Could not forget the desktop icons' own setting: ") + error.what());
    }
}

void DesktopIconsController::drawDesktop()
{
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
