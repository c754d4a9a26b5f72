// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Shell/ShellHosts.h"

#include <memory>

namespace platform {
class Popover;
}

namespace tervalin::app {

// The first-run hint of menu-bar hiding in a popover below the divider.
class MenuBarHidingHintView final : public MenuBarHidingHint {
public:
    MenuBarHidingHintView();
    ~MenuBarHidingHintView() override;

    void show(std::optional<platform::ScreenRect> anchor) override;
    void close() override;

    platform::Popover& popover() { return *popover_; }

private:
    std::unique_ptr<platform::Popover> popover_;
};

} // namespace tervalin::app
