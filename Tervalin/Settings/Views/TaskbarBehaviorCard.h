// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/Views/PanelBlocks.h"

namespace tervalin::settings {

// How the taskbar's icons answer a click, a long press and hovering: fixed
// texts that wrap, whatever the settings say.
class TaskbarBehaviorCard : public RoundedFill {
    Q_OBJECT

public:
    explicit TaskbarBehaviorCard(QWidget* parent = nullptr);
};

} // namespace tervalin::settings
