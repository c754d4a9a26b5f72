// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/UI/ApplicationPresence.h"

#include <QObject>

#include <memory>

class QWidget;

namespace platform {

// Presence of a Qt Widgets application. While accessory, each of its
// windows is kept out of the taskbar and the pager as it is shown (on X11;
// other platforms have no taskbar of ours to stay out of); turning regular
// lets the shown ones back in. The main menu's commands become actions of
// every window of the application, so their shortcuts work wherever the
// user is in it. Menus, tooltips and other popups are left alone. The
// window manager is told on `displayQueue`, as telling it waits on the X
// server, which the main thread never does.
class QtApplicationPresence final : public QObject, public ApplicationPresence {
    Q_OBJECT

public:
    explicit QtApplicationPresence(std::shared_ptr<Queue> displayQueue, QObject* parent = nullptr);
    ~QtApplicationPresence() override;

    void setActivationPolicy(ActivationPolicy policy) override;
    ActivationPolicy activationPolicy() const override { return policy_; }
    void activate() override;
    void setMainMenu(std::vector<Menu> menus) override;

    // Whether `window` is kept out of the taskbar now.
    static bool skipsTaskbar(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void present(QWidget& window);
    void applyToDisplay(QWidget* window);
    void addMainMenu(QWidget& window);

    ActivationPolicy policy_ = ActivationPolicy::accessory;
    std::vector<Menu> mainMenu_;
    std::shared_ptr<Queue> displayQueue_;
    // Made, used and let go of on the display queue only.
    struct Display;
    std::shared_ptr<Display> display_;
};

} // namespace platform
