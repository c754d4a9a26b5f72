// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/DesignLabel.h"

namespace tervalin::settings {

// A note under a group's rows: 11 points, secondary, wrapping, plain text.
inline vantrel::design::DesignLabel* noteLabel(const QString& text, QWidget* parent = nullptr)
{
    auto* label = new vantrel::design::DesignLabel(
        text, vantrel::design::FontToken{11},
        vantrel::design::DesignColor::semantic(vantrel::design::SemanticStyle::secondary), parent);
    label->setWordWrap(true);
    return label;
}

// A heading inside a panel or block: 15 points, semibold, primary, plain
// text.
inline vantrel::design::DesignLabel* panelHeading(const QString& text)
{
    return new vantrel::design::DesignLabel(
        text, vantrel::design::FontToken{15, vantrel::design::FontWeight::semibold},
        vantrel::design::DesignColor::semantic(vantrel::design::SemanticStyle::primary));
}

// A quiet value beside a control: 13 points, secondary.
inline vantrel::design::DesignLabel* secondaryText(const QString& text)
{
    return new vantrel::design::DesignLabel(
        text, vantrel::design::FontToken{13},
        vantrel::design::DesignColor::semantic(vantrel::design::SemanticStyle::secondary));
}

} // namespace tervalin::settings
