#include "Tervalin/Settings/Views/SymbolIcon.h"

#include "Platform/UI/StatusItemIcon.h"

#include <QWidget>

namespace tervalin::settings {

QIcon symbolIcon(const QString& symbolName, const QWidget& widget)
{
    return QIcon(platform::statusSymbolPixmap(symbolName.toStdString(), 16,
                                              widget.palette().color(QPalette::ButtonText)));
}

} // namespace tervalin::settings
