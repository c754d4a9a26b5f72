#pragma once

#include "Tervalin/Taskbar/TaskbarCellContent.h"

#include "Platform/Desktop/ApplicationLookup.h"

#include <QImage>

#include <map>
#include <string>

namespace tervalin::app {

// The pictures of the strip's cells. An application's is the icon its
// desktop entry names (from the icon theme or a file), else the dashed
// application symbol; the
// editor and task-manager cells have their own drawings. Icons of installed
// applications are looked up once. Main thread only.
class TaskbarAppIcons {
public:
    static constexpr int pixels = 64;

    TaskbarAppIcons(const platform::ApplicationLookup& applications, QImage taskManagerIcon,
                    QImage screenshotEditorGlyph);

    QImage icon(const TaskbarCellIcon& icon);
    // The stand-in of an application without an icon of its own.
    static QImage unknownApplicationIcon();

private:
    QImage applicationIcon(const std::optional<std::string>& bundleID);

    const platform::ApplicationLookup& applications_;
    QImage taskManagerIcon_;
    QImage screenshotEditorGlyph_;
    std::map<std::string, QImage, std::less<>> installed_;
};

} // namespace tervalin::app
