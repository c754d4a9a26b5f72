// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;
class QMessageBox;

namespace platform {

// Text from other programs (a process's name, a window's title, a file's
// name) shows as the characters it is, never read as markup: a process
// named "<h1>x" shows those five characters. Qt reads a label's, a message
// box's and a tooltip's text as markup whenever it looks like some, so every
// place that shows such text goes through one of these.

// The label shows its text as it is, whatever is set later.
void showPlainText(QLabel& label);
// The box shows its text, informative text and details as they are.
void showPlainText(QMessageBox& box);
// A tooltip that shows `text` as it is.
QString plainToolTip(const QString& text);
// `text` to stand inside markup of our own.
QString escapedForMarkup(const QString& text);

} // namespace platform
