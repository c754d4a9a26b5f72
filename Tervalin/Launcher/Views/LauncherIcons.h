#pragma once

#include "Tervalin/Launcher/LauncherRecords.h"

#include "Platform/Desktop/ApplicationLookup.h"
#include "Platform/UI/ApplicationIcon.h"

#include <QIcon>

namespace tervalin::app {

// The icons of the launcher's tiles and rows: an application's icon as its
// desktop entry names it, the Trash's "user-trash", a file's the icon of its
// content type. Theme lookups read files, so each name is looked up once.
// Main thread only.
class LauncherIcons {
public:
    explicit LauncherIcons(const platform::ApplicationLookup& applications) : applications_(applications) {}

    const QIcon& app(const LauncherAppRecord& record);
    const QIcon& file(const LauncherFileRecord& record);

private:
    const platform::ApplicationLookup& applications_;
    platform::ApplicationIconCache cache_;
};

} // namespace tervalin::app
