// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace tervalin::app::testing {

// What keeps a text of `window` from being read whole, as the window is laid
// out now, one line each:
// - a word-wrapped label lower than the height its text needs at its width;
// - a label without word wrap narrower or lower than its text, or a push
//   button, check box or radio button narrower than its title beside what
//   the style adds;
// - a control that fits its text itself (a key cap, a pill, a label given a
//   cut text: Platform/UI/FittedText.h) showing less than its whole text;
// - a label that overlaps a sibling, so that one is drawn over the other;
// - a widget that reaches out of one of its containers, which cuts it: a
//   page wider or taller than its window pushes its parts out of it (a
//   scroll area's content scrolls and clips nothing);
// - a scroll area that can scroll sideways.
// Only what is shown counts: hidden pages and parts are left out.
std::vector<std::string> layoutFaults(const QWidget& window);

} // namespace tervalin::app::testing
