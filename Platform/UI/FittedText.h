// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

class QLabel;
class QString;

namespace platform {

// A control that fits a text into its room itself, by drawing it (a key cap,
// a pill) or by cutting it before a label shows it, says what it was given,
// what it shows at its present size and the width it had, in the properties
// "wholeText", "shownText" and "textRoom". A drawing control declares them
// (Q_PROPERTY) and draws its shownText; a label gets them from showElided.
// Whatever measures a window reads a cut text there, which the label's or
// the widget's own measures cannot tell from a whole one.

// Shows in `label` as much of `whole` as `room` pixels hold, cut by `mode`
// with an ellipsis, and keeps the whole text beside it.
void showElided(QLabel& label, const QString& whole, Qt::TextElideMode mode, int room);

} // namespace platform
