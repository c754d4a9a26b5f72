// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Switcher/AltTabSwitcher.h"

#include "TervalinWindowAgent/Inventory/WindowInventory.h"
#include "TervalinWindowAgent/Switcher/SwitcherPanel.h"
#include "TervalinWindowAgent/Taskbar/WindowActivation.h"
#include "TervalinWindowAgent/WhileAlive.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include <memory>
#include <utility>

namespace tervalin::window_agent {

using vantrel::core::VantrelConfig;
using vantrel::core::VantrelWindowRecord;

namespace {

bool switcherAllowed(const VantrelConfig& config) { return config.windowsMode && config.altTab.enabled; }

} // namespace

AltTabSwitcher::AltTabSwitcher(WindowAgentController& controller) : controller_(controller) {}

void AltTabSwitcher::showAltTab(bool reverse, Reply reply)
{
    if (!switcherAllowed(controller_.currentConfig()))
        return reply(false);
    if (controller_.switcherPanel().isVisible()) {
        stepSwitcher(reverse);
        return reply(true);
    }
    // Read before begin(), so it tells whether a collection was already under way when this show
    // arrived.
    bool wasCollecting = session_.isEnumerating();
    // A held commit has closed its burst, so this show opens another. The old commits are
    // answered, and clearing the flag makes a new collection start below even though the old one
    // may still be running; finish() turns that one away by its generation.
    if (session_.pendingCommit()) {
        refuseHeldCommits();
        wasCollecting = false;
    }
    const auto generation = session_.begin(reverse);
    // The running collection will replay this step from the session, so no second one is submitted
    // and the reply need not wait.
    if (wasCollecting)
        return reply(true);
    controller_.submitAction("ShowAltTab", [this, generation, reverse, reply = std::move(reply)]() mutable {
        collect(generation, reverse, std::move(reply));
    });
}

// On the Accessibility queue: everything the panel needs of the desktop is
// read here, so that the main thread only lays it out.
void AltTabSwitcher::collect(std::uint64_t generation, bool reverse, Reply reply)
{
    const auto config = controller_.currentConfig();
    auto reading = controller_.readInventory(config.altTab.includeMinimized);
    // Worked out before the lambda below moves reading.windows away. The selection is guessed from
    // the window count and the first direction, as the panel has not been filled yet.
    auto surroundings = switcherSurroundings(reading, firstSwitcherSelection(reading.windows.size(), reverse),
                                             controller_.backends());
    controller_.runOnMain(whileAlive(controller_.weak_from_this(), &WindowAgentController::altTab,
                                     [generation, reply = std::move(reply), windows = std::move(reading.windows),
                                      surroundings = std::move(surroundings), config](AltTabSwitcher& altTab) mutable {
                                         altTab.presentCollected(generation, reply, std::move(windows),
                                                                 std::move(surroundings), config);
                                     }));
}

void AltTabSwitcher::presentCollected(std::uint64_t generation, const Reply& reply,
                                      std::vector<VantrelWindowRecord> windows, SwitcherSurroundings surroundings,
                                      const VantrelConfig& collectedWith)
{
    // False for a collection that a cancel or a newer burst has overtaken; the panel is left as it
    // is.
    if (!session_.finish(generation))
        return reply(false);
    // Held commits stay: switching Windows mode off always cancels too,
    // which answers them.
    if (!controller_.currentConfig().windowsMode)
        return reply(false);
    // The first step opens the panel and the rest are replayed on it. Steps of false, false, true
    // open it with false, then step once forward and once in reverse.
    const auto steps = session_.steps();
    // Has to be read before `windows` is moved into the panel.
    const bool shown = !windows.empty();
    controller_.switcherPanel().present(std::move(windows), !steps.empty() && steps.front(),
                                        collectedWith.altTab.thumbnailQuality, std::move(surroundings));
    for (std::size_t index = 1; index < steps.size(); ++index)
        stepSwitcher(steps[index]);
    reply(shown);
    if (!session_.pendingCommit())
        return;
    // Carried out after this turn, so the panel is on screen first.
    auto held = std::make_shared<std::vector<Reply>>(std::exchange(heldCommits_, {}));
    // A single commit answers all the held ones: their replies were taken out of heldCommits_
    // above, and each receives the same result.
    controller_.runOnMain(whileAlive(controller_.weak_from_this(), &WindowAgentController::altTab,
                                     [held](AltTabSwitcher& altTab) {
                                         altTab.commitAltTab([held](bool result) {
                                             for (const auto& waiting : *held)
                                                 waiting(result);
                                         });
                                     }));
}

void AltTabSwitcher::stepSwitcher(bool reverse) { controller_.switcherPanel().step(reverse); }

void AltTabSwitcher::commitAltTab(Reply reply)
{
    // False while the list is still being collected. The reply is then kept until
    // presentCollected() carries the commit out, or until a cancel or a newer show refuses it.
    if (!session_.commit()) {
        heldCommits_.push_back(std::move(reply));
        return;
    }
    auto& panel = controller_.switcherPanel();
    const auto& windows = panel.windows();
    // The index check also covers an empty list, where even index 0 is out of range.
    if (!controller_.currentConfig().windowsMode || panel.selectedIndex() >= windows.size()) {
        panel.hide();
        return reply(false);
    }
    // A copy, since `windows` refers to the panel's own list and the action below runs later on
    // another queue, after the panel was hidden.
    const VantrelWindowRecord chosen = windows[panel.selectedIndex()];
    panel.hide();
    controller_.submitAction("CommitAltTab", [&controller = controller_, chosen, reply = std::move(reply)] {
        reply(controller.activation().bringForward(chosen) == BroughtForward::raised);
    });
}

void AltTabSwitcher::cancelAltTab(Reply reply)
{
    // The session goes first, so a collection still running finds its generation outdated and
    // cannot bring the panel back after it is hidden.
    session_.cancel();
    refuseHeldCommits();
    controller_.switcherPanel().hide();
    reply(true);
}

void AltTabSwitcher::refuseHeldCommits()
{
    // The member is emptied before the first reply runs, so a reply that leads to another commit
    // adds to a new list and not to the one being walked.
    for (const auto& held : std::exchange(heldCommits_, {}))
        held(false);
}

} // namespace tervalin::window_agent
