// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/ScrollPreview.h"

#include "Tervalin/InputSettings/PointerLevelScale.h"
#include "Tervalin/InputSettings/ScrollSupport.h"

#include "Platform/Foundation/Identifiers/Uuid.h"

namespace tervalin::input_settings {

std::array<PreviewFile, 5> makePreviewFiles()
{
    return {{
        {platform::makeUuid(), "Q2 Roadmap.pdf", "2.4 MB", PreviewFileColor::danger},
        {platform::makeUuid(), "Switcher Guide - draft.odt", "188 KB", PreviewFileColor::warning},
        {platform::makeUuid(), "Screenshot from 2026-05-30 09-41-12.png", "880 KB", PreviewFileColor::cyan},
        {platform::makeUuid(), "release-notes-1.4.md", "7 KB", PreviewFileColor::secondary},
        {platform::makeUuid(), "Archive.zip", "42 MB", PreviewFileColor::purple},
    }};
}

std::string scrollPreviewBadge(const vantrel::core::PointerDeviceSettings& settings,
                               vantrel::core::DeviceClass deviceClass)
{
    std::string badge = settings.scrollDirection == vantrel::core::ScrollDirection::mac ? "Natural" : "Windows";
    const ScrollSupport support = scrollSupport(deviceClass, settings);
    if (support.speedApplies)
        badge += " - " + std::to_string(pointerLevel(settings.scrollSpeed));
    if (support.wheelApplies)
        badge += std::string(" - ") + (settings.steppedScrolling ? "Stepped" : "Smooth");
    return badge;
}

} // namespace tervalin::input_settings
