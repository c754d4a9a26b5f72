// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Sound/SoundPlayer.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace platform {

// Sounds for tests: every playback of a name the system provides is
// recorded, in order. It provides the four feedback sounds unless a test
// says otherwise, and a silenced player (no sound service) records nothing.
class SimSoundPlayer final : public SoundPlayer {
public:
    SimSoundPlayer();

    void play(std::string_view name) override;

    std::vector<std::string> played() const;
    void clearPlayed();
    void setAvailableNames(std::set<std::string, std::less<>> names);
    void setServiceAnswers(bool answers);

private:
    mutable std::mutex mutex_;
    std::set<std::string, std::less<>> available_;
    bool serviceAnswers_ = true;
    std::vector<std::string> played_;
};

} // namespace platform
