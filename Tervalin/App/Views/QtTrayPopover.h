// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Shell/ShellHosts.h"
#include "Tervalin/Taskbar/Tray/Views/TrayEnvironment.h"

#include <functional>
#include <memory>

class QWidget;

namespace platform {
class Popover;
}

namespace tervalin::app {

// The tray item's popover: the platform's popover with a flyout built anew
// on every showing. Its window is titled "Tervalin Tray".
class QtTrayPopover final : public TrayPopover {
public:
    // `environment` gives the flyout its model and services; asked for on
    // each showing.
    explicit QtTrayPopover(std::function<TrayEnvironment()> environment);
    ~QtTrayPopover() override;

    bool isShown() const override;
    bool wasDismissedWithin(std::chrono::milliseconds interval) const override;
    void show(std::optional<platform::ScreenRect> anchor, double width, double height,
              TrayFlyoutActions actions) override;
    double contentHeight() const override;
    void setContentSize(double width, double height) override;
    void close() override;

    platform::Popover& popover() { return *popover_; }

private:
    std::function<TrayEnvironment()> environment_;
    std::unique_ptr<platform::Popover> popover_;
};

} // namespace tervalin::app
