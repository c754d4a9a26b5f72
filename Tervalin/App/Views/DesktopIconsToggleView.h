// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Shell/DesktopIconsController.h"

#include "Platform/Foundation/Subscription.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <QPushButton>

#include <functional>

namespace tervalin::app {

// The desktop-icons switch: a small panel at the bottom right of the main
// screen, 18 points in from the edges and above the taskbar strip, that
// never takes the focus and stays below the normal windows, as the desktop
// does. It reads "Show desktop icons" with an eye while the icons are hidden
// and "Hide desktop icons" with a crossed-out eye while they show; half
// transparent until the pointer is over it.
class DesktopIconsToggleView final : public DesktopIconsTogglePanel {
public:
    // `configuration` gives the configuration as it is when the panel is
    // placed: where the strip lies decides how high the panel sits.
    explicit DesktopIconsToggleView(std::function<vantrel::core::VantrelConfig()> configuration);
    ~DesktopIconsToggleView() override;

    void show(DesktopIconsToggleModel& model) override;
    void orderOutAndDrop() override;

    QWidget* panel() const { return panel_; }
    QPushButton* button() const { return button_; }

private:
    void showState(bool hidden);
    void place();

    std::function<vantrel::core::VantrelConfig()> configuration_;
    DesktopIconsToggleModel* model_ = nullptr;
    QWidget* panel_ = nullptr;
    QPushButton* button_ = nullptr;
    platform::Subscription hiddenObserver_;
};

} // namespace tervalin::app
