// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Shell/ShellHosts.h"

namespace tervalin::app {

// The screens as Qt knows them; the primary screen is the main one.
class QtShellScreens final : public ShellScreens {
public:
    std::optional<ScreenFrames> mainScreen() const override;
    std::optional<ScreenFrames> screenContaining(const platform::ScreenRect& area) const override;
    ScreenPoint pointerLocation() const override;
};

} // namespace tervalin::app
