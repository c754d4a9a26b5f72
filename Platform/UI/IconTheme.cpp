// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/IconTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>

namespace platform {

namespace {

// Extends Qt's icon search path with the XDG icon directories, then looks through it for the first
// installed preferred theme, which becomes the theme itself or only the fallback, depending on
// whether Qt already names one.
QStringList xdgIconDirectories()
{
    QStringList directories;
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
    directories << dataHome + QStringLiteral("/icons");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // An unset variable and one set to nothing both read as empty here, so both get the default
    // directories.
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& directory : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        directories << directory + QStringLiteral("/icons");
    return directories;
}

bool isInstalled(const QString& theme, const QStringList& searchPaths)
{
    for (const QString& path : searchPaths) {
        if (QFileInfo::exists(path + QLatin1Char('/') + theme + QStringLiteral("/index.theme")))
            return true;
    }
    return false;
}

} // namespace

QString useDesktopIconTheme(const QStringList& preferred)
{
    QStringList searchPaths = QIcon::themeSearchPaths();
    // Appended after Qt's own paths, which keep their precedence; a directory already listed is
    // not added twice.
    for (const QString& directory : xdgIconDirectories()) {
        if (!searchPaths.contains(directory))
            searchPaths << directory;
    }
    QIcon::setThemeSearchPaths(searchPaths);

    QString choice;
    for (const QString& theme : preferred) {
        if (isInstalled(theme, searchPaths)) {
            choice = theme;
            break;
        }
    }
    const QString current = QIcon::themeName();
    // hicolor is the base theme that icon lookups fall back to, so finding it here counts as no
    // choice made.
    const bool desktopChose = !current.isEmpty() && current != QStringLiteral("hicolor");
    if (desktopChose) {
        if (!choice.isEmpty())
            QIcon::setFallbackThemeName(choice);
        return current;
    }
    if (!choice.isEmpty())
        QIcon::setThemeName(choice);
    return choice;
}

} // namespace platform
