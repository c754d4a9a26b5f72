// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/AltTabConfig.h"
#include "VantrelCore/Config/AppearanceConfig.h"
#include "VantrelCore/Config/ClipboardConfig.h"
#include "VantrelCore/Config/DockConfig.h"
#include "VantrelCore/Config/FinderConfig.h"
#include "VantrelCore/Config/JSONValue.h"
#include "VantrelCore/Config/KeyboardConfig.h"
#include "VantrelCore/Config/LauncherConfig.h"
#include "VantrelCore/Config/OnboardingConfig.h"
#include "VantrelCore/Config/PointerConfig.h"
#include "VantrelCore/Config/PreservedJSONFields.h"
#include "VantrelCore/Config/ScreenshotConfig.h"
#include "VantrelCore/Config/SnappingConfig.h"
#include "VantrelCore/Config/TaskbarConfig.h"
#include "VantrelCore/Config/TrayConfig.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace vantrel::core {

// The schema this release writes; decoding migrates older documents to it.
inline constexpr std::int64_t vantrelCurrentSchemaVersion = 7;

// The 16 top-level keys the record knows, in field order; the last 13 are the
// section keys. Key matching is exact and case-sensitive.
inline constexpr std::array<std::string_view, 16> knownTopLevelKeys{
    "schemaVersion", "windowsMode", "recommendedProfileApplied", "onboarding", "pointer", "keyboard",
    "altTab", "taskbar", "dock", "snapping", "launcher", "tray", "finder", "appearance", "screenshot", "clipboard",
};

bool isKnownTopLevelKey(std::string_view key);

// The whole user configuration in one value. Member initialisers give the
// default record. Copies carry everything, including what this release did
// not understand in the document it came from.
struct VantrelConfig {
    std::int64_t schemaVersion = vantrelCurrentSchemaVersion;
    bool windowsMode = false;
    bool recommendedProfileApplied = false;
    OnboardingConfig onboarding;
    PointerConfig pointer;
    KeyboardConfig keyboard;
    AltTabConfig altTab;
    TaskbarConfig taskbar;
    DockConfig dock;
    SnappingConfig snapping;
    LauncherConfig launcher;
    TrayConfig tray;
    FinderConfig finder;
    AppearanceConfig appearance;
    ScreenshotConfig screenshot;
    ClipboardConfig clipboard;
    // Top-level members of the decoded document under keys this release does
    // not know, written back unchanged. An entry under a known key is never
    // written.
    JSONObject unknownFields;

    static VantrelConfig defaults() { return {}; }
    // The default record with Windows mode on and the profile marked applied.
    static VantrelConfig recommendedWindowsMode();

    // A copy with every clamp and de-duplication applied; idempotent.
    VantrelConfig normalized() const;

    // Records decoded from documents that differ only in an unknown member
    // inside a section are unequal.
    bool operator==(const VantrelConfig&) const = default;

private:
    friend struct VantrelConfigCoding;

    // Per section key, what the decoded document held inside that section
    // that the section's type does not carry. Filled only by decoding.
    std::map<std::string, PreservedJSONFields, std::less<>> nestedExtras_;
};

} // namespace vantrel::core
