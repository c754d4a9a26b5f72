// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/EnumCases.h"
#include "VantrelCore/Config/KeyboardHotKey.h"
#include "VantrelCore/Config/SettingBounds.h"

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <optional>
#include <string>

namespace vantrel::core {

enum class ScreenshotFormat { png, jpeg };

template <>
struct CaseNames<ScreenshotFormat> {
    static constexpr std::array<EnumCase<ScreenshotFormat>, 2> cases{{
        {ScreenshotFormat::png, "png"},
        {ScreenshotFormat::jpeg, "jpeg"},
    }};
};

// Which of the secondary capture hot keys an event matched. Never stored.
enum class ScreenshotMode { window, fullScreen, scrolling, lastRegion };

inline constexpr BoundedDouble screenshotJpegQualityBounds{0.9, 0.0, 1.0, 0.9};
// Seconds before a region capture starts.
inline constexpr BoundedDouble screenshotCaptureDelayBounds{0.0, 0.0, 10.0, 0.0};

// The screenshot section ("screenshot"). Lenient: a missing or null key takes
// the member initialiser (absent for the optional fields); absent optional
// fields are not written.
struct ScreenshotConfig {
    bool enabled = true;
    KeyboardHotKey hotKey = KeyboardHotKey::defaultScreenshot();
    std::optional<KeyboardHotKey> windowHotKey;
    std::optional<KeyboardHotKey> fullScreenHotKey;
    std::optional<KeyboardHotKey> scrollingHotKey;
    std::optional<KeyboardHotKey> lastRegionHotKey;
    bool copyToClipboard = true;
    bool saveToFile = false;
    // Absent: none was chosen and the application uses its own folder.
    std::optional<std::string> saveDirectory;
    ScreenshotFormat fileFormat = ScreenshotFormat::png;
    bool openEditor = true;
    double jpegQuality = screenshotJpegQualityBounds.defaultValue;
    double captureDelay = screenshotCaptureDelayBounds.defaultValue;
    bool autoSaveToLocation = false;
    // The application replaces "${date}" and "${time}".
    std::string filenameTemplate = "Tervalin Screenshot ${date} at ${time}";
    bool captureCursor = false;
    bool hideDesktopIcons = false;

    bool operator==(const ScreenshotConfig&) const = default;
};

ScreenshotConfig decodeScreenshotConfig(const platform::json::Reader& reader);
platform::json::Value encode(const ScreenshotConfig& config);

} // namespace vantrel::core
