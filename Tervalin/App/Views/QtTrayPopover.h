#pragma once

#include "Tervalin/App/Shell/ShellHosts.h"

#include <functional>
#include <memory>

class QWidget;

namespace platform {
class Popover;
}

namespace tervalin::app {

class VantrelSettingsModel;

// The tray item's popover: the platform's popover with a flyout built anew
// on every showing. Its window is titled "Tervalin Tray".
class QtTrayPopover final : public TrayPopover {
public:
    // `model` gives the flyout its state; asked for on each showing.
    explicit QtTrayPopover(std::function<VantrelSettingsModel&()> model);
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
    std::function<VantrelSettingsModel&()> model_;
    std::unique_ptr<platform::Popover> popover_;
};

} // namespace tervalin::app
