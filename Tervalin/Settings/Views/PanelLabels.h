#pragma once

#include "VantrelDesign/DesignLabel.h"

namespace tervalin::settings {

// A note under a group's rows: 11 points, secondary, wrapping.
inline vantrel::design::DesignLabel* noteLabel(const QString& text)
{
    auto* label = new vantrel::design::DesignLabel(
        text, vantrel::design::FontToken{11},
        vantrel::design::DesignColor::semantic(vantrel::design::SemanticStyle::secondary));
    label->setWordWrap(true);
    return label;
}

// A quiet value beside a control: 13 points, secondary.
inline vantrel::design::DesignLabel* secondaryText(const QString& text)
{
    return new vantrel::design::DesignLabel(
        text, vantrel::design::FontToken{13},
        vantrel::design::DesignColor::semantic(vantrel::design::SemanticStyle::secondary));
}

} // namespace tervalin::settings
