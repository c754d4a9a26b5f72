// SPDX-License-Identifier: GPL-3.0-or-later
// The model's feedback sounds.
#include "Tervalin/App/VantrelSettingsModel.h"

#include "Platform/Sound/SoundPlayer.h"

namespace tervalin::app {

void VantrelSettingsModel::playFeedbackSound(FeedbackSound sound, bool requireSoundsEnabled, bool requireWindowsMode)
{
    const vantrel::core::VantrelConfig& current = config.get();
    if (requireSoundsEnabled && !current.appearance.sounds.enabled)
        return;
    // The configuration's switch alone counts: a paused runtime still
    // sounds.
    if (requireWindowsMode && !current.windowsMode)
        return;
    if (backends_.sounds)
        backends_.sounds->play(feedbackSoundName(sound, current.appearance.sounds.set));
}

} // namespace tervalin::app
