#pragma once

#include <QIcon>

class QWidget;

namespace tervalin::settings {

// A system symbol as a button's or menu entry's icon, in the text colour
// of `widget`.
QIcon symbolIcon(const QString& symbolName, const QWidget& widget);

} // namespace tervalin::settings
