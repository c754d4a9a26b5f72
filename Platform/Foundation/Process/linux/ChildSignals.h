// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <spawn.h>

namespace platform {

// How every program we start begins: no signal blocked, every signal at its
// default action. Our programs block SIGTERM, SIGINT and SIGHUP in every
// thread so that one thread of theirs takes them, and may ignore others; a
// blocked or ignored signal outlives exec, so a child left with that mask
// would sit through the SIGTERM that ends the session. Every way we start a
// child takes its signals from here.
namespace child_signals {

// The flags that make posix_spawn apply setSpawnAttributes' sets.
inline constexpr short spawnFlags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;

// Puts the empty mask and the full set of signals to reset into
// `attributes`; the caller adds spawnFlags to its own flags.
void setSpawnAttributes(posix_spawnattr_t& attributes);

// For a child between fork and exec (GLib's child setup): unblocks every
// signal and puts each back to its default action. Async-signal-safe.
void restoreInChild() noexcept;

} // namespace child_signals

} // namespace platform
