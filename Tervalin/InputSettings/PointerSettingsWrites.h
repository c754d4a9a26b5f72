// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/InputSettings/PointerSelection.h"

namespace tervalin::app {
class VantrelSettingsModel;
}

namespace tervalin::input_settings {

// The pointer cards' writes. Each goes to the selected device when one is
// selected (its first change creates its entry from the class defaults),
// else to the defaults of the selected class; a stale device selection
// therefore writes to the mouse defaults. Levels are stored as multipliers.
void writeScrollDirection(app::VantrelSettingsModel& model, const ResolvedPointerSelection& target,
                          vantrel::core::ScrollDirection direction);
void writeScrollSpeedLevel(app::VantrelSettingsModel& model, const ResolvedPointerSelection& target, int level);
void writeSteppedScrolling(app::VantrelSettingsModel& model, const ResolvedPointerSelection& target, bool stepped);
void writeFlatPointer(app::VantrelSettingsModel& model, const ResolvedPointerSelection& target, bool flat);
void writeSensitivityLevel(app::VantrelSettingsModel& model, const ResolvedPointerSelection& target, int level);

} // namespace tervalin::input_settings
