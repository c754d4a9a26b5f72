// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/SheetSlot.h"

#include <QMetaObject>
#include <QWidget>

namespace tervalin::settings {

// Posts the hide and delete to the sheet's own event queue, so a sheet destroyed earlier takes the
// call with it.
void closeSheetLater(QWidget& sheet)
{
    QMetaObject::invokeMethod(
        &sheet,
        [&sheet] {
            sheet.hide();
            sheet.deleteLater();
        },
        Qt::QueuedConnection);
}

} // namespace tervalin::settings
