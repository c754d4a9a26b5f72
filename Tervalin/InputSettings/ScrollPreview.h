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

// "Windows - 3 - Smooth": direction ("Windows" or "Natural"), speed level
// and wheel mode.
std::string scrollPreviewBadge(const vantrel::core::PointerDeviceSettings& settings);

} // namespace tervalin::input_settings
