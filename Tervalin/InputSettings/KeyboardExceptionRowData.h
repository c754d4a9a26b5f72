// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/DesignColor.h"

#include <string>
#include <string_view>
#include <vector>

namespace tervalin::input_settings {

// One application of the keyboard panel's exception list, as its row shows
// it. `symbolName` "terminal" is drawn as a ">_" prompt instead of a symbol.
struct KeyboardExceptionRowData {
    std::string bundleID;
    std::string title;
    std::string reason;
    bool recommended = false;
    std::string symbolName;
    vantrel::design::DesignColor tint;

    bool operator==(const KeyboardExceptionRowData&) const = default;
};

// The applications the panel knows how to describe, by their desktop-entry
// ids. Describing is all they do: whether one is listed is the exception
// list's business, and so is its `recommended` flag.
const std::vector<KeyboardExceptionRowData>& suggestedKeyboardExceptions();

// The suggested row of that exact id (letter case included), or null.
const KeyboardExceptionRowData* suggestedKeyboardException(std::string_view bundleID);

} // namespace tervalin::input_settings
