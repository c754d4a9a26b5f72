// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/SettingsColors.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/VantrelDesignToken.h"

namespace tervalin::settings {

// Keeps one shared set of colours, made on the first call and returned by reference afterwards,
// from which tintColor picks the colour for an accent. The gray is a fixed value and not a design
// token.
const SettingsColors& settingsColors()
{
    using Color = vantrel::design::VantrelDesignToken::Color;
    static const SettingsColors colors{vantrel::design::toQColor(Color::brandAccent),
                                       vantrel::design::toQColor(Color::success),
                                       vantrel::design::toQColor(Color::warning),
                                       vantrel::design::toQColor(Color::danger), QColor::fromRgbF(0.56f, 0.56f, 0.58f)};
    return colors;
}

QColor tintColor(AccentTint tint)
{
    const SettingsColors& colors = settingsColors();
    switch (tint) {
    case AccentTint::systemGray:
        return colors.systemGray;
    case AccentTint::success:
        return colors.success;
    case AccentTint::warning:
        return colors.warning;
    case AccentTint::brandAccent:
        // Leaves the switch for the final return, which also catches a value without a case, so
        // the function returns a colour on every path.
        break;
    }
    return colors.brandAccent;
}

} // namespace tervalin::settings
