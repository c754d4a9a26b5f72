// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/ResizeSheetModel.h"

#include "Tervalin/Editor/EditorImageRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace tervalin::app {

// Keeps the sheet's two texts in step with the aspect lock and turns them into a size to apply.
// Typing in one field parses it to work out the other, while requestedSize() parses both texts
// afresh on each call. The aspect and the fallback sizes stay those of the opening, whatever is
// typed.
std::optional<double> parseSizeText(std::string_view text)
{
    // from_chars reads the C locale's form and nothing around it; it takes
    // a minus sign but no plus sign.
    const bool plus = text.starts_with('+');
    if (plus)
        text.remove_prefix(1);
    // Without the sign test, "+-5" would lose its plus and be read as -5.
    if (text.empty() || (plus && (text.front() == '+' || text.front() == '-')))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::invalid_argument || end != text.data() + text.size())
        return std::nullopt;
    // Out of range: the infinity or zero the C library would give.
    if (error == std::errc::result_out_of_range)
        return std::strtod(std::string(text).c_str(), nullptr);
    return value;
}

std::string roundedText(double value)
{
    char buffer[64];
    // Rounding first settles ties, which the format alone may round to even: 2.5 becomes "3".
    std::snprintf(buffer, sizeof buffer, "%.0f", std::round(value));
    return buffer;
}

ResizeSheetModel::ResizeSheetModel(vantrel::core::Size currentSize)
    : currentSize_(currentSize), widthText_(roundedText(currentSize.width)),
      heightText_(roundedText(currentSize.height)), aspect_(currentSize.width / std::max(currentSize.height, 1.0))
{
}

void ResizeSheetModel::typeWidth(std::string text)
{
    widthText_ = std::move(text);
    if (!keepAspect_)
        return;
    const auto width = parseSizeText(widthText_);
    // Unfinished, zero or negative input leaves the height as it was, as does an infinite
    // quotient, such as from an aspect of 0. Opened at 1600 × 900, typing 800 gives 450.
    if (width && *width > 0 && std::isfinite(*width / aspect_))
        heightText_ = roundedText(*width / aspect_);
}

void ResizeSheetModel::typeHeight(std::string text)
{
    heightText_ = std::move(text);
    if (!keepAspect_)
        return;
    const auto height = parseSizeText(heightText_);
    if (height && *height > 0 && std::isfinite(*height * aspect_))
        widthText_ = roundedText(*height * aspect_);
}

void ResizeSheetModel::applyScale(double factor)
{
    // Scales the opening size, not the texts, so pressing a button twice does not compound.
    widthText_ = roundedText(factor * currentSize_.width);
    heightText_ = roundedText(factor * currentSize_.height);
}

std::optional<vantrel::core::Size> ResizeSheetModel::requestedSize() const
{
    const auto parsed = [](const std::string& text, double fallback) {
        const auto value = parseSizeText(text);
        // An empty text takes the fallback, whereas "0" or "-5" parses and is raised to 1.
        return std::max(value.value_or(fallback), 1.0);
    };
    const vantrel::core::Size size{parsed(widthText_, currentSize_.width), parsed(heightText_, currentSize_.height)};
    // NaN passes max() unchanged and fails the limits.
    if (!withinOutputLimits(std::round(size.width), std::round(size.height)))
        return std::nullopt;
    // The size goes out unrounded; only the limits check rounds it.
    return size;
}

std::optional<std::string> ResizeSheetModel::problem() const
{
    // Asks requestedSize() itself, so the note appears exactly when no size is offered.
    if (requestedSize())
        return std::nullopt;
    return std::string(tooLargeText);
}

} // namespace tervalin::app
