// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/TaskbarCellContent.h"

#include <QImage>

#include <map>
#include <string>

namespace tervalin::app {

// The pictures of the strip's cells. An application's is the icon its
// desktop entry names (from the icon theme or a file), else the dashed
// application symbol; the editor and task-manager cells have their own
// drawings. Each icon is loaded once, the first time a cell shows it, and
// an icon that cannot be loaded is not tried again. Main thread only.
class TaskbarAppIcons {
public:
    static constexpr int pixels = 64;

    TaskbarAppIcons(QImage taskManagerIcon, QImage screenshotEditorGlyph);

    QImage icon(const TaskbarCellIcon& icon);
    // The stand-in of an application without an icon of its own.
    static QImage unknownApplicationIcon();

private:
    QImage desktopIcon(const std::string& name);

    QImage taskManagerIcon_;
    QImage screenshotEditorGlyph_;
    // By the name or file the desktop entry gives; a null image: none
    // could be loaded.
    std::map<std::string, QImage, std::less<>> loaded_;
};

} // namespace tervalin::app
