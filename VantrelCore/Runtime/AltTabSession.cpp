// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/AltTabSession.h"

namespace vantrel::core {

// Tracks one burst of steps by generation number: begin() opens or extends it, commit() may be
// held back, and finish() accepts only the current generation.
std::uint64_t AltTabSession::begin(bool reverse)
{
    if (!isEnumerating_ || pendingCommit_) {
        ++generation_; // unsigned: wraps to 0 after the largest value
        isEnumerating_ = true;
        pendingCommit_ = false;
        steps_.clear();
    }
    steps_.push_back(reverse);
    return generation_;
}

bool AltTabSession::commit()
{
    if (isEnumerating_) {
        pendingCommit_ = true;
        return false;
    }
    return true;
}

bool AltTabSession::finish(std::uint64_t generation)
{
    if (generation != generation_ || !isEnumerating_)
        return false;
    isEnumerating_ = false;
    return true;
}

void AltTabSession::cancel()
{
    // Makes a running collection stale: after cancelling generation 3, the next burst is 5 and
    // finish(3) returns false.
    ++generation_;
    isEnumerating_ = false;
    pendingCommit_ = false;
    steps_.clear();
}

} // namespace vantrel::core
