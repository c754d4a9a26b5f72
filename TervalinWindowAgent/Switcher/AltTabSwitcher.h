// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Switcher/SwitcherScreen.h"

#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Geometry/WindowRecord.h"
#include "VantrelCore/Runtime/AltTabSession.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tervalin::window_agent {

class WindowAgentController;

// The window agent's side of the Alt-Tab chord, as the input agent drives
// it: every Tab is a show (the first one opens the switcher, each later one
// moves the selection), releasing the modifier commits, Escape cancels.
//
// A show that finds no switcher collects the window list on the
// Accessibility queue; shows and a commit that arrive meanwhile are kept and
// replayed once the list is shown. Each burst has a generation: a cancel, or
// a show after a held-back commit, starts a new one, and a collection of an
// older generation is answered NO and shown nowhere.
//
// Every reply is called exactly once: at once, when the list is shown, when
// the chosen window has been raised, or NO when a newer show or a cancel
// supersedes it. Main thread only (replies may come from the Accessibility
// queue).
class AltTabSwitcher {
public:
    using Reply = std::function<void(bool)>;

    explicit AltTabSwitcher(WindowAgentController& controller);

    // NO with Windows mode or the switcher off; YES for a step of a shown
    // switcher or one held for the collection; else YES once a non-empty
    // list is shown, NO for an empty or superseded one.
    void showAltTab(bool reverse, Reply reply);
    // The raise's result; NO when nothing is shown. Held while the list is
    // being collected.
    void commitAltTab(Reply reply);
    // Always YES; answers held commits NO and hides the switcher.
    void cancelAltTab(Reply reply);
    void stepSwitcher(bool reverse);

    const vantrel::core::AltTabSession& session() const { return session_; }

private:
    void collect(std::uint64_t generation, bool reverse, Reply reply);
    void presentCollected(std::uint64_t generation, const Reply& reply,
                          std::vector<vantrel::core::VantrelWindowRecord> windows,
                          SwitcherSurroundings surroundings, const vantrel::core::VantrelConfig& collectedWith);
    // Takes the held commits out and answers each NO.
    void refuseHeldCommits();

    WindowAgentController& controller_;
    vantrel::core::AltTabSession session_;
    std::vector<Reply> heldCommits_;
};

} // namespace tervalin::window_agent
