// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/ApplicationIcon.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>

namespace platform {

namespace {

// Resolves an icon name to a QIcon and caches the result, falling back on a generic icon from the
// theme or else from the application's style, so a QApplication must exist first.
QIcon genericApplicationIcon()
{
    return QIcon::fromTheme(QStringLiteral("application-x-executable"),
                            QApplication::style()->standardIcon(QStyle::SP_FileIcon));
}

} // namespace

QIcon applicationIcon(const std::optional<std::string>& icon)
{
    if (!icon)
        return {};
    const QString name = QString::fromStdString(*icon);
    if (name.isEmpty())
        return genericApplicationIcon();
    if (name.startsWith(QLatin1Char('/')))
        return QFileInfo::exists(name) ? QIcon(name) : genericApplicationIcon();
    return QIcon::fromTheme(name, genericApplicationIcon());
}

const QIcon& ApplicationIconCache::icon(const std::optional<std::string>& name)
{
    // Map nodes never move, so references returned earlier stay valid as further names are added.
    auto found = icons_.find(name);
    if (found == icons_.end())
        found = icons_.emplace(name, applicationIcon(name)).first;
    return found->second;
}

} // namespace platform
