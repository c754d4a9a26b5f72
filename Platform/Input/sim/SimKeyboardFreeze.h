// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/KeyboardFreeze.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// A keyboard the test freezes and thaws: frozen since a moment of the
// scheduler's clock, until the program holding it is ended. Ending a
// program's clients ends its processes in the simulated session through
// `endProcesses` (the test's launcher, say).
class SimKeyboardFreeze final : public KeyboardFreeze {
public:
    explicit SimKeyboardFreeze(const Scheduler& clock,
                               std::function<void(const std::filesystem::path&)> endProcesses = {})
        : clock_(clock), endProcesses_(std::move(endProcesses))
    {
    }

    // The program that runs `program` holds the keyboard from now on.
    void freezeBy(std::filesystem::path program);
    void thaw();

    std::optional<Duration> frozenFor() override;
    int endClientsOf(const std::filesystem::path& program) override;
    std::vector<std::filesystem::path> ended() const;

private:
    const Scheduler& clock_;
    const std::function<void(const std::filesystem::path&)> endProcesses_;
    mutable std::mutex mutex_;
    std::optional<std::filesystem::path> holder_;
    Duration since_{};
    std::vector<std::filesystem::path> ended_;
};

} // namespace platform
