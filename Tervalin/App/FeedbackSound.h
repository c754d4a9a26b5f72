// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/AppearanceConfig.h"

#include <cstdint>
#include <string_view>

namespace tervalin::app {

// What the application gives audible feedback for.
enum class FeedbackSound : std::uint8_t {
    ready = 0,   // Windows mode switched on
    open = 1,    // the launcher opened or closed
    success = 2, // an action that the agents carried out, a capture copied or saved
    failure = 3, // an action that was refused
};

// The system sound of `sound` in the user's sound set.
constexpr std::string_view feedbackSoundName(FeedbackSound sound, vantrel::core::VantrelSoundSet set)
{
    const bool soft = set == vantrel::core::VantrelSoundSet::windowsSoft;
    switch (sound) {
    case FeedbackSound::ready:
        return soft ? "Glass" : "Pop";
    case FeedbackSound::open:
        return soft ? "Pop" : "Tink";
    case FeedbackSound::success:
        return "Tink";
    case FeedbackSound::failure:
        return "Basso";
    }
    return "Basso";
}

} // namespace tervalin::app
