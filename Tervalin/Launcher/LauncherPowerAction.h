// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/EnumCases.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace tervalin::app {

enum class LauncherPowerAction { sleep, restart, shutDown, lock, signOut };

// The label a failure names the action by; "Command" for a tool run for
// another purpose.
std::string_view launcherPowerLabel(std::optional<LauncherPowerAction> action);

// A power action that the desktop did not carry out. Its text is the
// action's label, " failed with status ", the status and "."; the status is
// -1 when the desktop refused or did not answer.
class LauncherPowerError : public std::runtime_error {
public:
    LauncherPowerError(std::optional<LauncherPowerAction> action, std::int32_t status);

    std::optional<LauncherPowerAction> action() const { return action_; }
    std::int32_t status() const { return status_; }

private:
    std::optional<LauncherPowerAction> action_;
    std::int32_t status_;
};

} // namespace tervalin::app

namespace vantrel::core {

template <>
struct CaseNames<tervalin::app::LauncherPowerAction> {
    using E = tervalin::app::LauncherPowerAction;
    static constexpr std::array<EnumCase<E>, 5> cases{{
        {E::sleep, "sleep"},
        {E::restart, "restart"},
        {E::shutDown, "shutDown"},
        {E::lock, "lock"},
        {E::signOut, "signOut"},
    }};
};

} // namespace vantrel::core
