// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/LauncherInteractionSession.h"

#include "Platform/Foundation/Identifiers/Uuid.h"

namespace vantrel::core {

// Moves the panel through hidden, presented and closing, tying each showing to a UUID that
// beginDismissal() hands out and finishDismissal() must get back.
LauncherInteractionSession::LauncherInteractionSession() : generation_(platform::makeUuid()) {}

std::string LauncherInteractionSession::present()
{
    generation_ = platform::makeUuid();
    phase_ = Phase::presented;
    actionClaimed_ = false;
    return generation_;
}

bool LauncherInteractionSession::claimAction()
{
    if (phase_ != Phase::presented || actionClaimed_)
        return false;
    actionClaimed_ = true;
    return true;
}

std::optional<std::string> LauncherInteractionSession::beginDismissal()
{
    if (phase_ != Phase::presented)
        return std::nullopt;
    phase_ = Phase::closing;
    return generation_;
}

bool LauncherInteractionSession::finishDismissal(const std::string& token)
{
    // After a new present() the old token no longer matches; a repeated call with the right token
    // fails on the phase, which is hidden by then.
    if (token != generation_ || phase_ != Phase::closing)
        return false;
    phase_ = Phase::hidden;
    return true;
}

} // namespace vantrel::core
