// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/LauncherWindowController.h"

#include "Tervalin/App/InProcessNotifications.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Geometry/ScreenPoints.h"
#include "VantrelCore/Geometry/TaskbarLayout.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tervalin::app {

namespace {

// Drives one panel, built on first need and reused, through showing, fading out and hiding. Each
// showing gets a token from the interaction session; callbacks that arrive later compare it or
// hand it back, so one belonging to an earlier showing does nothing. The click, focus and taskbar
// callbacks all end in the same dismissal, while a launcher action hides the panel without a fade
// before it runs. Callbacks are wrapped by the lifetime guard, and the settings model is reached
// through a probe, because it may be gone before the controller.
vantrel::core::Rect rectOf(const platform::DisplayRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

bool contains(const platform::DisplayRect& rect, vantrel::core::Point point)
{
    return rectOf(rect).contains(point);
}

} // namespace

LauncherWindowController::LauncherWindowController(VantrelSettingsModel& model, LauncherWindowServices services)
    : model_(model),
      s_(std::move(services)),
      mainQueue_(s_.scheduler.mainQueue()),
      modelProbe_(model.lifetime().guard([](bool& alive) { alive = true; }))
{
    blankTaskbarObserver_ =
        s_.notificationCenter.addObserver(std::string(taskbarBlankClickedNotification), lifetime_.guard([this] {
            if (isShown()) {
                vantrel::core::VantrelLogger::app().info("Launcher closed by a click on the taskbar");
                dismiss(true);
            }
        }));
}

LauncherWindowController::~LauncherWindowController() = default;

VantrelSettingsModel* LauncherWindowController::liveModel() const
{
    // The probe was guarded by the model's own lifetime, so it sets the flag only while the model
    // exists. Check the returned pointer before each use instead of touching the reference
    // directly.
    bool alive = false;
    modelProbe_(alive);
    return alive ? &model_ : nullptr;
}

bool LauncherWindowController::isShown() const
{
    // Visibility alone is not enough: the panel stays on screen until a fade-out has finished.
    return interaction_.isPresented() && panel_ && panel_->isVisible();
}

platform::LauncherPanel& LauncherWindowController::makePanel()
{
    if (!panel_) {
        panel_ = s_.makePanel();
        // A panel that is built but not yet shown takes no clicks; presenting it turns them on.
        panel_->setIgnoresMouseEvents(true);
        panel_->setResignKeyHandler(lifetime_.guard([this] {
            // The panel itself asks again: a notice that comes late, after
            // the focus came back, closes nothing.
            if (!panel_ || !panel_->isKey()) {
                vantrel::core::VantrelLogger::app().info("Launcher closed: the focus went elsewhere");
                dismiss(true);
            }
        }));
    }
    return *panel_;
}

void LauncherWindowController::present(std::optional<platform::DisplayID> screen)
{
    VantrelSettingsModel* model = liveModel();
    if (model == nullptr || !model->isWindowsModeActive()) {
        vantrel::core::VantrelLogger::app().info("Launcher not shown: Windows mode is off.");
        dismiss(true);
        return;
    }
    // A monitor left from an earlier showing carries that showing's token and would ignore the
    // clicks of this one. Cancelling it also lets the install below go ahead, as that returns
    // early while a monitor is active.
    outsideClickMonitor_.cancel();
    const std::string token = interaction_.present();
    if (s_.refreshLauncherApps)
        s_.refreshLauncherApps();
    platform::LauncherPanel& panel = makePanel();
    positionPanel(screen);

    // Focus goes back only to another program.
    previousActiveApp_ = s_.workspace.frontmostApplication();
    if (previousActiveApp_ && previousActiveApp_->processIdentifier == s_.ownProcess)
        previousActiveApp_.reset();

    panel.setIgnoresMouseEvents(false);
    // Transparent before it is ordered in, so the fade starts from nothing rather than from a
    // flash of the full panel.
    panel.setAlpha(0);
    panel.orderFrontAndMakeKey();
    installOutsideClickMonitor(token);
    panel.fadeTo(1, fadeInDuration, {});
    // Announced in a later turn of the main queue. If the launcher was closed or shown again in
    // between, the token or the state no longer fits and this notice is dropped.
    mainQueue_->async(lifetime_.guard([this, token] {
        if (interaction_.generation() == token && interaction_.isPresented())
            s_.notificationCenter.post(launcherShownNotification);
    }));
}

void LauncherWindowController::installOutsideClickMonitor(const std::string& token)
{
    if (outsideClickMonitor_.isActive())
        return;
    outsideClickMonitor_ = s_.monitors.addMouseDownMonitor(lifetime_.guard([this, token] { outsideClick(token); }));
}

void LauncherWindowController::outsideClick(const std::string& token)
{
    if (interaction_.generation() != token || !isShown())
        return;
    // The desktop reports every press, ours too: one on the panel is the
    // panel's own.
    const std::optional<vantrel::core::Point> pointer = s_.pointerLocation ? s_.pointerLocation() : std::nullopt;
    // Without a known pointer position only the second check can spare the launcher; with neither
    // answer, a press counts as outside.
    if ((pointer && contains(panel_->frame(), *pointer)) || (s_.pointerOverOwnWindow && s_.pointerOverOwnWindow()))
        return;
    vantrel::core::VantrelLogger::app().info("Launcher closed by a click outside it");
    dismiss(true);
}

void LauncherWindowController::dismiss(bool animated)
{
    if (!panel_)
        return;
    std::optional<std::string> token = interaction_.beginDismissal();
    // No new dismissal could begin. The call goes on only when it wants no animation and a
    // fade-out is already running: it then takes the current token and cuts that fade short.
    if (!token) {
        if (animated || !interaction_.isClosing())
            return;
        token = interaction_.generation();
    }
    outsideClickMonitor_.cancel();
    panel_->setIgnoresMouseEvents(true);
    if (animated) {
        panel_->fadeTo(0, fadeOutDuration, lifetime_.guard([this, token = *token] {
            // Finishing fails when the token is no longer the one being closed, so a late fade
            // cannot hide a newer showing. The alpha goes back to 1 only once the panel is off
            // screen.
            if (interaction_.finishDismissal(token)) {
                panel_->orderOut();
                panel_->setAlpha(1);
            }
        }));
        return;
    }
    if (interaction_.finishDismissal(*token)) {
        panel_->orderOut();
        panel_->setAlpha(1);
    }
}

void LauncherWindowController::dismissAndReactivate()
{
    // Taken out of the field, so the focus is given back at most once for each showing.
    const std::optional<platform::RunningApplication> previous = std::exchange(previousActiveApp_, std::nullopt);
    dismiss(true);
    if (!previous || previous->processIdentifier == s_.ownProcess)
        return;
    // The application may have quit while the launcher was open, so its process is looked up again
    // before it is activated.
    const std::vector<platform::RunningApplication> running = s_.workspace.runningApplications();
    const bool stillRuns = std::any_of(running.begin(), running.end(), [&](const platform::RunningApplication& app) {
        return app.processIdentifier == previous->processIdentifier;
    });
    if (stillRuns)
        s_.applications.activate(previous->processIdentifier);
}

void LauncherWindowController::prewarmPanel()
{
    if (liveModel() == nullptr || panel_)
        return;
    makePanel();
    // Laid out in a turn of its own: building the content and laying it out
    // (its fonts, its style, its window) in one go held the desktop up
    // for as long as both.
    mainQueue_->async(lifetime_.guard([this] {
        // The launcher may have been opened before this turn came; a visible panel must not be
        // moved by the prewarming.
        if (!panel_ || panel_->isVisible() || liveModel() == nullptr)
            return;
        positionPanel(std::nullopt);
        panel_->prepareContent();
    }));
}

void LauncherWindowController::performLauncherAction(const std::function<void()>& action)
{
    VantrelSettingsModel* model = liveModel();
    // The claim is tested last because it uses up the showing's single action: a call refused for
    // another reason leaves it available.
    if (model == nullptr || !model->isWindowsModeActive() || !panel_ || !panel_->isVisible()
        || !interaction_.claimAction())
        return;
    dismiss(false);
    action();
}

std::optional<platform::DisplayScreen> LauncherWindowController::screenUnderPointer(
    const std::vector<platform::DisplayScreen>& screens) const
{
    // Falls back in steps: the display that contains the pointer, then the main one, then the
    // first in the list, then none.
    if (const auto pointer = s_.pointerLocation ? s_.pointerLocation() : std::nullopt) {
        for (const platform::DisplayScreen& screen : screens)
            if (contains(screen.frame, *pointer))
                return screen;
    }
    if (auto main = s_.displays.mainScreen())
        return main;
    if (!screens.empty())
        return screens.front();
    return std::nullopt;
}

void LauncherWindowController::positionPanel(std::optional<platform::DisplayID> screenID)
{
    VantrelSettingsModel* model = liveModel();
    const std::vector<platform::DisplayScreen> screens = s_.displays.screens();
    std::optional<platform::DisplayScreen> screen;
    if (screenID) {
        const auto found = std::find_if(screens.begin(), screens.end(),
                                        [&](const platform::DisplayScreen& each) { return each.id == screenID; });
        if (found != screens.end())
            screen = *found;
    }
    // Also reached when the requested display is no longer in the list.
    if (!screen)
        screen = screenUnderPointer(screens);
    // Without a display, or one that has no number, the panel stays where
    // it was.
    if (model == nullptr || !screen || !screen->id)
        return;
    std::vector<std::string> available;
    for (const platform::DisplayScreen& each : screens)
        if (each.id)
            available.push_back(std::to_string(*each.id));
    // Laid out in the display's points, put on it in pixels.
    const vantrel::core::ScreenPoints points(*screen);
    // The preferred size is in points and the display's rectangles are in pixels, so these are
    // converted first and the resulting frame is converted back.
    const vantrel::core::Rect frame = points.toPixels(vantrel::core::TaskbarLayout::launcherFrame(
        {preferredWidth, preferredHeight}, points.toPoints(rectOf(screen->frame)),
        points.toPoints(rectOf(screen->visibleFrame)), std::to_string(*screen->id), model->config.get(), available));
    panel_->setFrame({frame.minX(), frame.minY(), frame.width(), frame.height()});
}

} // namespace tervalin::app
