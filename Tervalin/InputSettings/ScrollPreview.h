// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/PointerConfig.h"

#include <array>
#include <string>

namespace tervalin::input_settings {

// The colour of a preview row's file badge.
enum class PreviewFileColor { danger, warning, cyan, secondary, purple };

// One made-up file of the scroll preview list.
struct PreviewFile {
    std::string id;
    std::string title;
    std::string size;
    PreviewFileColor color;
};

// The five rows, each with a fresh identity.
std::array<PreviewFile, 5> makePreviewFiles();

// What the settings of a device class apply, for the preview's badge: the
// direction ("Windows" or "Natural"), then the speed level where the
// desktop's driver applies a speed ("Natural - 3" for a trackpad,
// "Windows" for a mouse). The wheel mode is never applied, so never shown.
std::string scrollPreviewBadge(const vantrel::core::PointerDeviceSettings& settings,
                               vantrel::core::DeviceClass deviceClass);

} // namespace tervalin::input_settings
