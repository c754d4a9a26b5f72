// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/ScreenshotPanelRules.h"

#include <algorithm>
#include <cmath>

namespace tervalin::settings {

using vantrel::core::KeyboardHotKey;
using vantrel::core::ScreenshotConfig;

namespace {

using OptionalSlot = std::optional<KeyboardHotKey> ScreenshotConfig::*;

// The optional slots of the four fields after the region one, in order.
constexpr std::array<OptionalSlot, 4> optionalSlots{&ScreenshotConfig::windowHotKey, &ScreenshotConfig::fullScreenHotKey,
                                                    &ScreenshotConfig::scrollingHotKey,
                                                    &ScreenshotConfig::lastRegionHotKey};

// The region field is number 0 and has no optional slot, hence the shift by one: window (1) reads
// index 0 and lastRegion (4) index 3. For region the subtraction wraps around and at() throws, so
// callers handle region first.
OptionalSlot optionalSlot(HotKeyField field) { return optionalSlots.at(static_cast<std::size_t>(field) - 1); }

} // namespace

std::optional<HotKeyField> hotKeyField(int rawValue)
{
    // Checked before the cast, so a field returned from here is a valid index into hotKeyFields.
    if (rawValue < 0 || rawValue >= static_cast<int>(hotKeyFields.size()))
        return std::nullopt;
    return static_cast<HotKeyField>(rawValue);
}

// The reference points into the constant table and stays valid; rows must keep the order of the
// enum's numbers.
const HotKeyFieldInfo& hotKeyFieldInfo(HotKeyField field) { return hotKeyFields.at(static_cast<std::size_t>(field)); }

std::optional<KeyboardHotKey> storedHotKey(const ScreenshotConfig& screenshot, HotKeyField field)
{
    if (field == HotKeyField::region)
        return screenshot.hotKey;
    return screenshot.*optionalSlot(field);
}

KeyboardHotKey hotKey(const ScreenshotConfig& screenshot, HotKeyField field)
{
    // The fallback can apply only to an optional slot, as the region field always yields a value.
    return storedHotKey(screenshot, field).value_or(KeyboardHotKey::defaultScreenshot());
}

void setHotKey(ScreenshotConfig& screenshot, HotKeyField field, std::optional<KeyboardHotKey> hotKey)
{
    if (field == HotKeyField::region) {
        if (hotKey)
            screenshot.hotKey = *hotKey;
        return;
    }
    screenshot.*optionalSlot(field) = hotKey;
}

double storedJpegQuality(double sliderValue)
{
    // std::clamp() would hand a NaN back unchanged, because every comparison with it is false.
    if (std::isnan(sliderValue))
        return 0.1;
    return std::clamp(sliderValue, 0.1, 1.0);
}

std::string jpegQualityText(double quality)
{
    // Rounding to an integer first keeps std::to_string() from printing decimals.
    return std::to_string(std::llround(quality * 100)) + "%";
}

double storedCaptureDelay(double seconds)
{
    // NaN fails this comparison and so gives 0 as well; there is no upper limit.
    return seconds >= 0 ? seconds : 0;
}

} // namespace tervalin::settings
