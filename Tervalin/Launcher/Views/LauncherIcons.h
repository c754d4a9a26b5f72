// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Launcher/LauncherRecords.h"

#include "Platform/Desktop/ApplicationLookup.h"
#include "Platform/UI/ApplicationIcon.h"

#include <QIcon>

#include <map>
#include <string>

namespace tervalin::app {

// The icons of the launcher's tiles and rows: an application's icon as its
// desktop entry names it, the Trash's "user-trash", a file's the icon of the
// type its name tells (never read from the file). Theme lookups read files,
// so each name is looked up once. Main thread only.
class LauncherIcons {
public:
    explicit LauncherIcons(const platform::ApplicationLookup& applications) : applications_(applications) {}

    const QIcon& app(const LauncherAppRecord& record);
    const QIcon& file(const LauncherFileRecord& record);
    // The theme's name of a file's icon.
    std::string fileIconName(const LauncherFileRecord& record);

private:
    const platform::ApplicationLookup& applications_;
    platform::ApplicationIconCache cache_;
    // The theme's icon name for each file type.
    std::map<std::string, std::string> iconByType_;
};

} // namespace tervalin::app
