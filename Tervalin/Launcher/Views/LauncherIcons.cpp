#include "Tervalin/Launcher/Views/LauncherIcons.h"

#include <QMimeDatabase>

namespace tervalin::app {

const QIcon& LauncherIcons::app(const LauncherAppRecord& record)
{
    if (!record.bundleID)
        return cache_.icon(std::string("user-trash"));
    const platform::ApplicationLookupResult found = applications_.lookUpApplication(*record.bundleID);
    return cache_.icon(found.icon);
}

const QIcon& LauncherIcons::file(const LauncherFileRecord& record)
{
    // The shared MIME database is the one GIO's content types come from.
    static const QMimeDatabase mimeTypes;
    const QMimeType type = mimeTypes.mimeTypeForFile(QString::fromStdString(record.url.string()));
    QString name = type.iconName();
    if (!QIcon::hasThemeIcon(name))
        name = type.genericIconName();
    return cache_.icon(name.toStdString());
}

} // namespace tervalin::app
