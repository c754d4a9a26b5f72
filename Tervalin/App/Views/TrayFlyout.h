#pragma once

#include "Tervalin/App/Shell/ShellHosts.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

class QLabel;

namespace tervalin::app {

class VantrelSettingsModel;

// What the tray flyout shows until its own view exists: the product name,
// the Windows mode state, and a row with the actions the application has
// (Settings, Launcher, Capture, Tasks, Tray, Quit). Each button closes the
// popover through its action.
class TrayFlyout : public QWidget {
    Q_OBJECT

public:
    TrayFlyout(VantrelSettingsModel& model, TrayFlyoutActions actions, QWidget* parent = nullptr);

private:
    void showState(bool windowsMode);

    QLabel* state_;
    platform::Subscription configObserver_;
};

} // namespace tervalin::app
