// SPDX-License-Identifier: GPL-3.0-or-later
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

std::string LauncherIcons::fileIconName(const LauncherFileRecord& record)
{
    // Told by the name alone: reading the file to tell its type by its
    // content, or even asking the file system about it, can hold the main
    // thread on a slow or hung disk. The search already told a folder.
    if (record.kind == "Folder")
        return "folder";
    // The shared MIME database is the one GIO's content types come from.
    static const QMimeDatabase mimeTypes;
    const QList<QMimeType> named = mimeTypes.mimeTypesForFileName(QString::fromStdString(record.url.filename().string()));
    const QMimeType type = named.isEmpty() ? mimeTypes.mimeTypeForName(QStringLiteral("application/octet-stream"))
                                           : named.first();
    auto known = iconByType_.find(type.name().toStdString());
    if (known == iconByType_.end()) {
        QString name = type.iconName();
        if (!QIcon::hasThemeIcon(name))
            name = type.genericIconName();
        known = iconByType_.emplace(type.name().toStdString(), name.toStdString()).first;
    }
    return known->second;
}

const QIcon& LauncherIcons::file(const LauncherFileRecord& record) { return cache_.icon(fileIconName(record)); }

} // namespace tervalin::app
