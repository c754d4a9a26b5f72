// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"
#include "Platform/Input/KeyChordSet.h"
#include "Platform/WindowManagerKeys/KeyChordProbe.h"
#include "VantrelCore/Input/EffectiveConfig.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::input_agent {

// What the agent last found of the chords it takes that another program
// holds (takenChordNames), for the health record. A look asks the display
// and may wait most of a second for openbox to end a reading, while the
// keyboard guard gives the record less than that: so the record never
// waits for a look, it says what the last one found and how long ago.
// Looks run on a queue of their own: one at the start, one whenever the
// configuration changes which chords the agent takes, and one whenever the
// probe says that other programs may have changed theirs (openbox began to
// read its file). A look asked for while another still waits to begin is
// that one. At rest nothing looks. Safe to use from any thread.
class TakenChordsWatch : public std::enable_shared_from_this<TakenChordsWatch> {
public:
    struct Found {
        std::vector<std::string> names;
        // Since the look began.
        platform::Duration age{};
    };

    // The probe must outlive the watch.
    static std::shared_ptr<TakenChordsWatch> create(platform::KeyChordProbe& probe, platform::Scheduler& scheduler);
    TakenChordsWatch(const TakenChordsWatch&) = delete;
    TakenChordsWatch& operator=(const TakenChordsWatch&) = delete;

    // Looks for the chords `cfg` has the agent take, unless the last look,
    // or the one waiting to begin, is for those already.
    void follow(const vantrel::core::EffectiveConfig& cfg);
    // What the last look for the chords `cfg` has the agent take found;
    // none before one has ended, or when the last could not tell. Waits for
    // nothing.
    std::optional<Found> found(const vantrel::core::EffectiveConfig& cfg) const;

private:
    TakenChordsWatch(platform::KeyChordProbe& probe, platform::Scheduler& scheduler);
    // Looks for the latest chords asked for, unless a look waits to begin.
    void lookSoon();
    void look();

    platform::KeyChordProbe& probe_;
    platform::Scheduler& scheduler_;
    const std::shared_ptr<platform::Queue> queue_;
    platform::Subscription holders_;
    mutable std::mutex mutex_;
    // The chords the latest look asked for is for, whether a look waits to
    // begin, and what the last one that ended found, for which chords.
    std::optional<platform::KeyChordSet> wanted_;
    bool lookWaits_ = false;
    std::optional<platform::KeyChordSet> lookedFor_;
    std::optional<std::vector<std::string>> names_;
    platform::Duration lookedAt_{};
};

} // namespace tervalin::input_agent
