#pragma once

#include "Tervalin/Settings/Views/PanelBlocks.h"

#include "VantrelDesign/Appearance.h"

#include <QLabel>
#include <QString>

#include <string_view>

namespace tervalin::input_settings {

// The keyboard views' boxes: the regular material with 12-point corners.
inline settings::RoundedFill* materialBox()
{
    return new settings::RoundedFill(12, settings::RoundedFill::regularMaterial);
}

// A text in a token font and a semantic style of the widget's appearance.
inline QLabel* styledLabel(const QString& text, vantrel::design::FontToken font,
                           vantrel::design::SemanticStyle style)
{
    auto* label = new QLabel(text);
    label->setFont(vantrel::design::fontFor(font));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     vantrel::design::semanticColor(style, vantrel::design::appearanceOf(*label)));
    label->setPalette(palette);
    return label;
}

} // namespace tervalin::input_settings
