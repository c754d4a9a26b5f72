// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/linux/OpenboxReload.h"

#include "Platform/WindowManagerKeys/ChordSets.h"

namespace platform {

OpenboxReload::OpenboxReload(std::shared_ptr<OpenboxReads> openbox, std::shared_ptr<KeyChordProbe> probe,
                             std::function<void(Duration)> pause, Timing timing)
    : openbox_(std::move(openbox)), probe_(std::move(probe)), pause_(std::move(pause)), timing_(timing)
{
}

OpenboxReload::Outcome OpenboxReload::reload(const OpenboxChange& change)
{
    // What openbox holds of the file's other chords before it reads: each it
    // must hold again. One it could not hold before (a key the keyboard
    // lacks) is not waited for; one another program holds reads as held
    // before and after alike.
    KeyChordSet wanted;
    if (probe_ && !change.others.empty())
        wanted = probe_->heldElsewhere(change.others).value_or(KeyChordSet{});
    forEachChord(change.putBack, [&](std::uint16_t keyCode, std::uint64_t flags) { wanted.add(keyCode, flags); });
    for (int ask = 0; ask < timing_.asks; ++ask) {
        awaitFree(change.putBack);
        if (!openbox_->ask())
            return Outcome::noOpenbox;
        if (openbox_->awaitRead(timing_.limit) && allHeld(wanted))
            return Outcome::takenUp;
    }
    return Outcome::notTakenUp;
}

void OpenboxReload::awaitFree(const KeyChordSet& chords)
{
    if (!probe_ || chords.empty())
        return;
    for (Duration waited{}; waited < timing_.limit; waited += timing_.look) {
        const auto held = probe_->heldElsewhere(chords);
        if (held && held->empty())
            return;
        pause_(timing_.look);
    }
}

bool OpenboxReload::allHeld(const KeyChordSet& chords)
{
    if (!probe_)
        return true;
    const auto held = probe_->heldElsewhere(chords);
    return held && commonChords(chords, *held) == chords;
}

} // namespace platform
