// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/linux/OpenboxReload.h"

#include "Platform/WindowManagerKeys/ChordSets.h"

#include <algorithm>

namespace platform {

namespace {

// The first chord of the set, in key code order.
std::optional<BoundChord> firstChord(const KeyChordSet& chords)
{
    std::optional<BoundChord> first;
    forEachChord(chords, [&](std::uint16_t keyCode, std::uint64_t flags) {
        if (!first)
            first = BoundChord{keyCode, flags};
    });
    return first;
}

} // namespace

OpenboxReload::OpenboxReload(std::function<bool()> ask, std::shared_ptr<KeyChordProbe> probe,
                             std::function<void(Duration)> pause, Timing timing)
    : ask_(std::move(ask)), probe_(std::move(probe)), pause_(std::move(pause)), timing_(timing)
{
}

OpenboxReload::Outcome OpenboxReload::reload(const OpenboxChange& change)
{
    if (!change.chord || !probe_)
        return ask_() ? Outcome::takenUp : Outcome::noOpenbox;
    // Looked at before asking, while openbox reads nothing of ours.
    const auto steady = change.others.empty() ? std::nullopt : firstChord(probe_->heldElsewhere(change.others));
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ask_())
            return Outcome::noOpenbox;
        if (waitForTakeUp(*change.chord, change.bound, steady))
            return Outcome::takenUp;
    }
    return Outcome::notTakenUp;
}

bool OpenboxReload::waitForTakeUp(BoundChord changed, bool bound, const std::optional<BoundChord>& steady)
{
    KeyChordSet looked;
    looked.add(changed.keyCode, changed.flags);
    if (steady)
        looked.add(steady->keyCode, steady->flags);
    const auto looks = std::max<Duration::rep>(1, timing_.limit / timing_.look);
    for (Duration::rep look = 0; look < looks; ++look) {
        pause_(timing_.look);
        const KeyChordSet held = probe_->heldElsewhere(looked);
        if (held.contains(changed.keyCode, changed.flags) == bound
            && (!steady || held.contains(steady->keyCode, steady->flags)))
            return true;
    }
    return false;
}

} // namespace platform
