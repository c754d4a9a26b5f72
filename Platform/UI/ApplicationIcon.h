// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

#include <map>
#include <optional>
#include <string>

namespace platform {

// An application's icon as its desktop entry names it (RunningApplication's
// icon): a file when the name is an absolute path, else an icon of the
// theme (see useDesktopIconTheme). An application that names none, or one
// the theme lacks, gets the generic program icon; nothing (no application)
// gets an empty icon.
QIcon applicationIcon(const std::optional<std::string>& icon);

// The icons a view has looked up, each looked up once: a theme lookup reads
// files, and a panel asks again on every rebuild.
class ApplicationIconCache {
public:
    const QIcon& icon(const std::optional<std::string>& name);

private:
    std::map<std::optional<std::string>, QIcon> icons_;
};

} // namespace platform
