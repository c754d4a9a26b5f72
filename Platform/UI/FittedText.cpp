// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/FittedText.h"

#include <QLabel>

namespace platform {

// Cuts a text by the label's present font and records both versions as properties; a changed font
// or room needs another call.
void showElided(QLabel& label, const QString& whole, Qt::TextElideMode mode, int room)
{
    const QString shown = label.fontMetrics().elidedText(whole, mode, room);
    label.setProperty("wholeText", whole);
    label.setProperty("shownText", shown);
    label.setProperty("textRoom", static_cast<qreal>(room));
    label.setText(shown);
}

} // namespace platform
