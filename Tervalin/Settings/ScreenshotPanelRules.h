// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/ScreenshotConfig.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tervalin::settings {

// The five screenshot shortcuts the panel edits, by their place in the
// panel; the number also tells the sheets apart.
enum class HotKeyField { region = 0, window = 1, fullScreen = 2, scrolling = 3, lastRegion = 4 };

struct HotKeyFieldInfo {
    HotKeyField field;
    std::string_view label;
    std::string_view symbol;
    std::string_view sheetTitle;
    bool regionPresets;
};

inline constexpr std::array<HotKeyFieldInfo, 5> hotKeyFields{{
    {HotKeyField::region, "Region shortcut", "command", "Change region shortcut", true},
    {HotKeyField::window, "Window capture", "macwindow", "Window capture shortcut", false},
    {HotKeyField::fullScreen, "Full screen", "rectangle.inset.filled", "Full-screen shortcut", false},
    {HotKeyField::scrolling, "Scrolling capture", "scroll", "Scrolling capture shortcut", false},
    {HotKeyField::lastRegion, "Last region", "arrow.counterclockwise", "Last-region shortcut", false},
}};

// None outside 0 to 4.
std::optional<HotKeyField> hotKeyField(int rawValue);
const HotKeyFieldInfo& hotKeyFieldInfo(HotKeyField field);

// The field's stored shortcut: the region one always has one; an optional
// one that is not set is none.
std::optional<vantrel::core::KeyboardHotKey> storedHotKey(const vantrel::core::ScreenshotConfig& screenshot,
                                                          HotKeyField field);
// What the field's sheet starts from: the stored shortcut, else the
// default Shift-Command-S.
vantrel::core::KeyboardHotKey hotKey(const vantrel::core::ScreenshotConfig& screenshot, HotKeyField field);
// Stores `hotKey` in the field's slot, unchecked; none clears an optional
// slot and leaves the region one as it is.
void setHotKey(vantrel::core::ScreenshotConfig& screenshot, HotKeyField field,
               std::optional<vantrel::core::KeyboardHotKey> hotKey);

// The slider's value as stored: within 0.1 and 1.0.
double storedJpegQuality(double sliderValue);
// "63%" for 0.625: halves round away from zero.
std::string jpegQualityText(double quality);
// A negative or undefined delay stores none.
double storedCaptureDelay(double seconds);

} // namespace tervalin::settings
