#include "Tervalin/Taskbar/Views/TaskbarAppIcons.h"

#include "Platform/UI/SymbolRegistry.h"

#include <QIcon>
#include <QPainter>

#include <filesystem>

namespace tervalin::app {

TaskbarAppIcons::TaskbarAppIcons(const platform::ApplicationLookup& applications, QImage taskManagerIcon,
                                 QImage screenshotEditorGlyph)
    : applications_(applications), taskManagerIcon_(std::move(taskManagerIcon)),
      screenshotEditorGlyph_(std::move(screenshotEditorGlyph))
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
    return applicationIcon(icon.bundleID);
}

QImage TaskbarAppIcons::applicationIcon(const std::optional<std::string>& bundleID)
{
    if (bundleID) {
        if (const auto found = installed_.find(*bundleID); found != installed_.end())
            return found->second;
        const platform::ApplicationLookupResult result = applications_.lookUpApplication(*bundleID);
        if (result.status == platform::ApplicationLookupStatus::installed && !result.icon.empty()) {
            const QString name = QString::fromStdString(result.icon);
            QImage image;
            if (std::filesystem::path(result.icon).is_absolute())
                image.load(name);
            else
                image = QIcon::fromTheme(name).pixmap(pixels, pixels).toImage();
            if (!image.isNull()) {
                installed_.emplace(*bundleID, image);
                return image;
            }
        }
    }
    return unknownApplicationIcon();
}

QImage TaskbarAppIcons::unknownApplicationIcon()
{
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
