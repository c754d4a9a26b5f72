// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/XPC/TakenChordsWatch.h"

#include "TervalinInputAgent/XPC/TakenChords.h"

#include "VantrelCore/Input/WindowManagerChords.h"

#include <utility>

namespace tervalin::input_agent {

// Keeps the result of the latest probe ready for readers. follow() stores the wanted chords and
// lookSoon() queues a look(), which probes without the lock and then publishes chords, names and
// start time together under mutex_. found() hands them out only for the same chords. The callbacks
// hold weak pointers, so neither the probe nor the queue keeps the watch alive.
std::shared_ptr<TakenChordsWatch> TakenChordsWatch::create(platform::KeyChordProbe& probe,
                                                           platform::Scheduler& scheduler)
{
    std::shared_ptr<TakenChordsWatch> watch(new TakenChordsWatch(probe, scheduler));
    watch->holders_ = probe.watchHolders([weak = std::weak_ptr<TakenChordsWatch>(watch)] {
        if (const auto alive = weak.lock())
            alive->lookSoon();
    });
    return watch;
}

TakenChordsWatch::TakenChordsWatch(platform::KeyChordProbe& probe, platform::Scheduler& scheduler)
    : probe_(probe), scheduler_(scheduler),
      queue_(scheduler.makeSerialQueue("com.caldremon.tervalin.input-agent.taken-chords"))
{
}

void TakenChordsWatch::follow(const vantrel::core::EffectiveConfig& cfg)
{
    const platform::KeyChordSet wanted = vantrel::core::windowManagerChords(cfg);
    {
        std::lock_guard lock(mutex_);
        if (wanted_ == wanted)
            return;
        wanted_ = wanted;
    }
    lookSoon();
}

void TakenChordsWatch::lookSoon()
{
    {
        std::lock_guard lock(mutex_);
        // The flag is raised only once chords are known. Raised by a notice before the first
        // follow(), it would block every later look, as no look would be queued to lower it.
        if (!wanted_ || std::exchange(lookWaits_, true))
            return;
    }
    queue_->async([weak = weak_from_this()] {
        if (const auto alive = weak.lock())
            alive->look();
    });
}

void TakenChordsWatch::look()
{
    platform::KeyChordSet wanted;
    {
        std::lock_guard lock(mutex_);
        // Lowered before probing, so that a change arriving during the probe queues another look.
        lookWaits_ = false;
        wanted = *wanted_;
    }
    const platform::Duration began = scheduler_.uptime();
    auto names = takenChordNames(probe_, wanted);
    std::lock_guard lock(mutex_);
    lookedFor_ = std::move(wanted);
    names_ = std::move(names);
    lookedAt_ = began;
}

std::optional<TakenChordsWatch::Found> TakenChordsWatch::found(const vantrel::core::EffectiveConfig& cfg) const
{
    const platform::KeyChordSet wanted = vantrel::core::windowManagerChords(cfg);
    std::lock_guard lock(mutex_);
    // Before the first look ends lookedFor_ is empty, which compares unequal to any set.
    if (lookedFor_ != wanted || !names_)
        return std::nullopt;
    return Found{*names_, scheduler_.uptime() - lookedAt_};
}

} // namespace tervalin::input_agent
