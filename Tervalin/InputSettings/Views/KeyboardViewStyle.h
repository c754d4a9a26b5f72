// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/Views/PanelBlocks.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/TextColor.h"

#include <QLabel>
#include <QString>

#include <optional>
#include <string_view>

namespace tervalin::input_settings {

// The keyboard views' boxes: the regular material with 12-point corners.
inline settings::RoundedFill* materialBox()
{
    return new settings::RoundedFill(12, settings::RoundedFill::regularMaterial);
}

// A text in a token font and, when given, a semantic style: the colour of
// `context`'s appearance, or of the new label's own when there is none.
// Unlike a design label, which puts its own colour back at every palette
// change, this colour is set once, so the panel can dim a label later (a
// shortcut's title while it is off).
inline QLabel* styledLabel(const QString& text, vantrel::design::FontToken font,
                           std::optional<vantrel::design::SemanticStyle> style, const QWidget* context = nullptr)
{
    auto* label = new QLabel(text);
    label->setFont(vantrel::design::fontFor(font));
    if (style)
        vantrel::design::setTextColor(
            *label, vantrel::design::semanticColor(*style, vantrel::design::appearanceOf(context ? *context : *label)));
    return label;
}

} // namespace tervalin::input_settings
