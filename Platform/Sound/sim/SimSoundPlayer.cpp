// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Sound/sim/SimSoundPlayer.h"

namespace platform {

// Records requested sounds instead of playing them, with one mutex guarding the script and the
// record so that threads may mix calls.
SimSoundPlayer::SimSoundPlayer() : available_{"Basso", "Glass", "Pop", "Tink"} {}

void SimSoundPlayer::play(std::string_view name)
{
    std::lock_guard lock(mutex_);
    // Both conditions are judged at the time of the call; changing the script later neither adds
    // nor removes recorded names.
    if (serviceAnswers_ && available_.contains(name))
        played_.emplace_back(name);
}

std::vector<std::string> SimSoundPlayer::played() const
{
    std::lock_guard lock(mutex_);
    return played_;
}

void SimSoundPlayer::clearPlayed()
{
    std::lock_guard lock(mutex_);
    played_.clear();
}

void SimSoundPlayer::setAvailableNames(std::set<std::string, std::less<>> names)
{
    std::lock_guard lock(mutex_);
    available_ = std::move(names);
}

void SimSoundPlayer::setServiceAnswers(bool answers)
{
    std::lock_guard lock(mutex_);
    serviceAnswers_ = answers;
}

} // namespace platform
