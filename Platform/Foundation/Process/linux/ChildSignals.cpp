// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Process/linux/ChildSignals.h"

#include <csignal>

#include <pthread.h>

namespace platform::child_signals {

void setSpawnAttributes(posix_spawnattr_t& attributes)
{
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
}

void restoreInChild() noexcept
{
    // Handlers are reset by exec anyway; what survives it is an ignored
    // signal. The C library refuses the signals it keeps for itself, and the
    // kernel SIGKILL and SIGSTOP, which are never ignored.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
}

} // namespace platform::child_signals
