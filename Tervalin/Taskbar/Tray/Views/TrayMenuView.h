// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Shell/ShellHosts.h"
#include "Tervalin/Taskbar/Tray/TrayFlyoutRows.h"
#include "Tervalin/Taskbar/Tray/Views/TrayEnvironment.h"

#include "Platform/Foundation/Subscription.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <QWidget>

class QLabel;

namespace vantrel::design {
class DesignLabel;
class ToggleSwitch;
} // namespace vantrel::design

namespace tervalin::app {

class TrayCard;
class TrayCardButton;
class TrayCalendarCard;
class TrayQuickTogglesSection;
class TraySoundSlider;

// The tray flyout: a column of fixed width with the header (the product,
// the Windows Mode state and its switch), the month calendar while the
// clock flyout is on, the sound slider, the quick-action tiles while any
// are configured, and the row of actions (Settings, Launcher, Capture,
// Tasks, Tray, Quit), drawn as TrayFlyoutRows says. Both hosts, the tray item's popover and the strip's
// tray panel, build a new one every time they open it and hand it their
// actions; it follows the published configuration while open and tells its
// host the height its content needs through `heightChange`, whenever that
// changes. Its only changes are Windows Mode (the header switch) and what
// the tiles do.
class TrayMenuView : public QWidget {
    Q_OBJECT

public:
    static constexpr double contentPadding = 14;
    static constexpr double sectionTextInset = 6;

    // `width` is the flyout's fixed width (380 in both hosts). A host with
    // no capture action leaves `actions.captureScreenshot` empty, and one
    // without a task manager `actions.openTaskManager`.
    TrayMenuView(const TrayEnvironment& environment, TrayFlyoutActions actions, double width,
                 QWidget* parent = nullptr);
    ~TrayMenuView() override;

    // The height the content needs, insets included.
    int contentHeight() const;

    // For tests and the hosts' checks: the parts as they stand.
    vantrel::design::ToggleSwitch& windowsModeSwitch() const { return *windowsModeSwitch_; }
    QString stateText() const;
    TrayCalendarCard* calendar() const;
    TraySoundSlider& soundSlider() const { return *soundSlider_; }
    TrayQuickTogglesSection* quickToggles() const;
    // The buttons of the action row that are present, in order.
    std::vector<TrayCardButton*> actionButtons() const;

protected:
    bool event(QEvent* event) override;

private:
    void showConfig(const vantrel::core::VantrelConfig& config);
    void reportHeight();

    const TrayEnvironment environment_;
    TrayFlyoutActions actions_;
    TrayCard* header_;
    vantrel::design::DesignLabel* state_;
    vantrel::design::ToggleSwitch* windowsModeSwitch_;
    TrayCalendarCard* calendar_;
    TraySoundSlider* soundSlider_;
    TrayQuickTogglesSection* quickToggles_;
    // Every button the row may hold, by kind, in the row's order.
    std::vector<std::pair<TrayFlyoutAction::Kind, TrayCardButton*>> actionRow_;
    int reportedHeight_ = -1;
    bool heightReportQueued_ = false;
    platform::Subscription configObserver_;
};

} // namespace tervalin::app
