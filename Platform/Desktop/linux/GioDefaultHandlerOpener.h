// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DefaultHandlerOpener.h"

namespace platform {

// The desktop's default applications as GIO's MIME associations choose
// them. A place that no handler of its own opens ("trash:///" where no
// virtual file system serves it) goes to the application that opens
// folders, when that one takes locations. A handler starts as every desktop
// entry does (startDesktopEntry).
class GioDefaultHandlerOpener final : public DefaultHandlerOpener {
public:
    DesktopOpenResult openItem(const std::filesystem::path& item) override;
    DesktopOpenResult openLocation(const std::string& uri) override;

    // Opens the URI with its default handler; the reason when it could not.
    static DesktopOpenResult openURI(const std::string& uri);
};

} // namespace platform
