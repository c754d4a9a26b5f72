// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/Rect.h"

#include <optional>
#include <string>
#include <string_view>

namespace tervalin::app {

// The resize sheet's state: the Width and Height texts, the aspect lock and
// the size the sheet opened with. A text the user types in is never
// rewritten by the other field's handler, so typing never fights the lock.
class ResizeSheetModel {
public:
    explicit ResizeSheetModel(vantrel::core::Size currentSize);

    const std::string& widthText() const { return widthText_; }
    const std::string& heightText() const { return heightText_; }
    bool keepAspect() const { return keepAspect_; }
    double aspect() const { return aspect_; }
    vantrel::core::Size currentSize() const { return currentSize_; }

    // The user typed in a field: with the lock on, the other one follows.
    void typeWidth(std::string text);
    void typeHeight(std::string text);
    void setKeepAspect(bool on) { keepAspect_ = on; }
    // The percentage buttons: both texts from the opening size.
    void applyScale(double factor);

    // The size Apply asks for: an unparsable text falls back to the opening
    // size, and nothing is below 1; none while it passes the output limits.
    std::optional<vantrel::core::Size> requestedSize() const;
    // The sheet's note while Apply is refused.
    std::optional<std::string> problem() const;

    static constexpr std::string_view tooLargeText = "Too large: at most 32767 px a side and 100 megapixels.";

private:
    vantrel::core::Size currentSize_;
    std::string widthText_;
    std::string heightText_;
    bool keepAspect_ = true;
    double aspect_;
};

// The whole text as a floating-point number in the C locale; none for
// anything else, leading white space and trailing characters included.
std::optional<double> parseSizeText(std::string_view text);
// A whole number's decimal form, rounded half away from zero.
std::string roundedText(double value);

} // namespace tervalin::app
