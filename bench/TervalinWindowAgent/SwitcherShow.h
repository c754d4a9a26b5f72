// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Switcher/AltTabSwitcher.h"
#include "TervalinWindowAgent/Views/SwitcherPanelView.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include <QCoreApplication>
#include <QLayout>

#include <chrono>
#include <functional>

namespace tervalin::window_agent::bench {

inline void runEventsUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Seconds from the show that the Alt-Tab chord sends to `view`'s panel on
// screen and laid out; the panel stays up.
inline double timeShowToPanelLaidOut(WindowAgentController& controller, SwitcherPanelView& view)
{
    const auto start = std::chrono::steady_clock::now();
    bool answered = false;
    controller.altTab().showAltTab(false, [&](bool) { answered = true; });
    runEventsUntil([&] { return answered && view.panel().isShown(); });
    view.panel().layout()->activate();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace tervalin::window_agent::bench
