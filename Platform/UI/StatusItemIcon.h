// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

#include <string>

namespace platform {

// Pictures for the tray, which shows square icons only. `size` is in
// device-independent pixels; the pictures are sharp at the screen's ratio.

// A system symbol in one colour.
QPixmap statusSymbolPixmap(const std::string& symbolName, int size, const QColor& color);

// A text title (the clock: "Sat 5:32 PM") drawn into the square: on one
// line when it fits at a readable size, else on two, split at the first
// space, shrunk until the longer line fits.
QPixmap statusTitlePixmap(const QString& title, int size, const QColor& color);

} // namespace platform
