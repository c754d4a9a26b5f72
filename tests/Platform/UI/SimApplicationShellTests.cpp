// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/sim/SimAlertPresenter.h"
#include "Platform/UI/sim/SimApplicationPresence.h"
#include "Platform/UI/sim/SimStatusBar.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks the simulated status bar, application presence and alert presenter, which record what the
// application asked of them. A test holds the application's end, such as a status item, and reads
// the same state back through the simulation, or feeds clicks and answers in from there.
TEST(SimStatusBarTest, ListsTheLivingItemsInOrderAndLetsATestClickThem)
{
    SimStatusBar bar;
    auto tray = bar.addItem(StatusItemLength::square);
    auto clock = bar.addItem(StatusItemLength::variable);
    ASSERT_EQ(bar.items().size(), 2u);
    EXPECT_EQ(bar.items()[1]->length(), StatusItemLength::variable);

    std::vector<StatusItemClick> clicks;
    tray->setClickHandler([&](const StatusItemClick& click) { clicks.push_back(click); });
    bar.items()[0]->click({MouseButton::right, controlModifier});
    EXPECT_EQ(clicks, (std::vector<StatusItemClick>{{MouseButton::right, controlModifier}}));

    clock->setImage({.symbolName = "clock"});
    // The title takes the place of the image set just before: the item then reports a title and no
    // image.
    clock->setTitle("Sat 5:32 PM");
    EXPECT_EQ(bar.items()[1]->title(), std::optional<std::string>("Sat 5:32 PM"));
    EXPECT_FALSE(bar.items()[1]->image());

    // The bar does not keep its items alive, so releasing the handle takes the item off the list
    // and the tray is left at index 0.
    clock.reset();
    ASSERT_EQ(bar.items().size(), 1u);
    tray->popUpMenu({"", {MenuItem{.title = "Capture Region"}}});
    ASSERT_EQ(bar.items()[0]->poppedUpMenus().size(), 1u);
}

TEST(SimApplicationShellTest, PresenceAndAlertsRecordWhatTheApplicationDid)
{
    SimApplicationPresence presence;
    EXPECT_EQ(presence.activationPolicy(), ActivationPolicy::accessory);
    presence.setActivationPolicy(ActivationPolicy::regular);
    presence.activate();
    EXPECT_EQ(presence.changes(), std::vector<ActivationPolicy>{ActivationPolicy::regular});
    EXPECT_EQ(presence.activationCount(), 1);

    SimAlertPresenter alerts;
    // The prepared answer serves one alert only: the first run returns 1, the second falls back to
    // 0.
    alerts.answerNextWith(1);
    const Alert alert{"Tervalin Keyboard Shortcuts", "", {"Open Settings", "Done"}};
    EXPECT_EQ(alerts.runModal(alert), 1u);
    EXPECT_EQ(alerts.runModal(alert), 0u);
    EXPECT_EQ(alerts.shown().size(), 2u);
}

} // namespace
} // namespace platform
