// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/TaskbarAppIcons.h"

#include "Platform/UI/SymbolRegistry.h"

#include <QIcon>
#include <QPainter>

#include <filesystem>

namespace tervalin::app {

TaskbarAppIcons::TaskbarAppIcons(QImage taskManagerIcon, QImage screenshotEditorGlyph)
    : taskManagerIcon_(std::move(taskManagerIcon)), screenshotEditorGlyph_(std::move(screenshotEditorGlyph))
{
}

QImage TaskbarAppIcons::icon(const TaskbarCellIcon& icon)
{
    switch (icon.kind) {
    case TaskbarCellIcon::Kind::taskManager:
        return taskManagerIcon_;
    case TaskbarCellIcon::Kind::screenshotEditor:
        return screenshotEditorGlyph_;
    case TaskbarCellIcon::Kind::application:
        break;
    }
    return icon.desktopIcon.empty() ? unknownApplicationIcon() : desktopIcon(icon.desktopIcon);
}

QImage TaskbarAppIcons::desktopIcon(const std::string& name)
{
    auto found = loaded_.find(name);
    if (found == loaded_.end()) {
        const QString text = QString::fromStdString(name);
        QImage image;
        // An absolute path is read as a file and keeps the file's own size; other names are asked
        // of the icon theme at 64 pixels. Either way a failure leaves the image null.
        if (std::filesystem::path(name).is_absolute())
            image.load(text);
        else
            image = QIcon::fromTheme(text).pixmap(pixels, pixels).toImage();
        found = loaded_.emplace(name, std::move(image)).first;
    }
    return found->second.isNull() ? unknownApplicationIcon() : found->second;
}

QImage TaskbarAppIcons::unknownApplicationIcon()
{
    // Drawn on the first call and kept; later calls return cheap copies that share its pixels.
    static const QImage made = [] {
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        platform::SymbolRegistry::standard().paint(painter, QRectF(0, 0, pixels, pixels), "app.dashed",
                                                   QColor(128, 128, 128));
        return image;
    }();
    return made;
}

} // namespace tervalin::app
