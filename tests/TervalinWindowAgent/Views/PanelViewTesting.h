// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Views/ElidedLabel.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <QCoreApplication>
#include <QEvent>

#include <string>
#include <vector>

namespace tervalin::window_agent::testing {

// Runs the virtual queues dry, then deletes the widgets the panels let go
// of, as the event loop would before the next paint.
inline void settleViews(platform::VirtualScheduler& scheduler)
{
    scheduler.runUntilIdle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The titles the cards show, in their order on the panel.
template <typename Card>
std::vector<std::string> shownTitles(const std::vector<Card*>& cards)
{
    std::vector<std::string> titles;
    for (const auto* card : cards)
        titles.push_back(card->titleLabel()->text().toStdString());
    return titles;
}

} // namespace tervalin::window_agent::testing
