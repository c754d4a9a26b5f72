#pragma once

#include "Tervalin/App/Shell/DesktopIconsController.h"

#include "Platform/Foundation/Subscription.h"

#include <QPushButton>

namespace tervalin::app {

// The floating desktop-icons switch: a small panel at the bottom right of
// the main screen, 18 points in from the edges, that never takes the focus.
// It reads "Show desktop icons" with an eye while the icons are hidden and
// "Hide desktop icons" with a crossed-out eye while they show; half
// transparent until the pointer is over it.
class DesktopIconsToggleView final : public DesktopIconsTogglePanel {
public:
    DesktopIconsToggleView() = default;
    ~DesktopIconsToggleView() override;

    void show(DesktopIconsToggleModel& model) override;
    void orderOutAndDrop() override;

    QWidget* panel() const { return panel_; }
    QPushButton* button() const { return button_; }

private:
    void showState(bool hidden);

    DesktopIconsToggleModel* model_ = nullptr;
    QWidget* panel_ = nullptr;
    QPushButton* button_ = nullptr;
    platform::Subscription hiddenObserver_;
};

} // namespace tervalin::app
