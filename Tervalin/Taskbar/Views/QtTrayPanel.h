// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Shell/ShellHosts.h"
#include "Tervalin/Taskbar/TaskbarStripHosts.h"

#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;

namespace platform {
class FloatingPanel;
}

namespace tervalin::app {

// Makes the tray flyout with its actions, for the panel to hold.
using TrayFlyoutMaker = std::function<QWidget*(TrayFlyoutActions actions)>;

// The tray panel above a strip's tray corner: a floating window titled
// "Tervalin Tray Panel" that never takes the focus or activates the
// application, holding a flyout made anew on every showing, on the regular
// material with rounded corners. Main thread only.
class QtTrayPanel final : public TaskbarTrayPanel {
public:
    static constexpr double cornerRadius = 18;

    explicit QtTrayPanel(TrayFlyoutMaker makeFlyout);
    ~QtTrayPanel() override;

    PanelWindow window() const override;
    vantrel::core::Rect frame() const override;
    void setFrame(const vantrel::core::Rect& frame) override;
    bool isVisible() const override;
    void orderFront() override;
    void orderOut() override;
    void setContent(TrayFlyoutActions actions) override;

    QWidget& widget();
    QWidget* flyout() const { return flyout_; }

private:
    TrayFlyoutMaker makeFlyout_;
    std::unique_ptr<platform::FloatingPanel> window_;
    QScrollArea* scroller_;
    QWidget* flyout_ = nullptr;
};

} // namespace tervalin::app
