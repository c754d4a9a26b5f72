// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/SettingsAccent.h"

#include <QColor>

namespace tervalin::settings {

// The design's four colour tokens, read once on first use; every settings
// view takes its colours from here.
struct SettingsColors {
    QColor brandAccent;
    QColor success;
    QColor warning;
    QColor danger;
    // The system's gray, for the graphite accent.
    QColor systemGray;
};
const SettingsColors& settingsColors();

QColor tintColor(AccentTint tint);

} // namespace tervalin::settings
