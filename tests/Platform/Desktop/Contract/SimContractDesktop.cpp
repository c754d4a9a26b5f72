// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated desktop under contract: the script plays the user and the
// applications.

#include "tests/Platform/Desktop/Contract/SimContractDesktop.h"

#include "Platform/Desktop/sim/SimProcessTrust.h"

namespace platform::contract {

// Plays the user's and the applications' actions as direct calls on one simulated desktop, without
// waiting for anything. The constructor lays out the displays; later display changes go through
// that same display list, which the facility getters also expose.
SimContractDesktop::SimContractDesktop(const ContractDesktopOptions& options)
    : desktop_(std::make_shared<SimProcessTrust>(true, true))
{
    std::vector<DisplayScreen> screens;
    for (int index = 0; index < options.displays; ++index) {
        // Displays touch without gaps: three of width 1280 start at x 0, 1280 and 2560.
        const DisplayRect frame{static_cast<double>(index * options.width), 0, static_cast<double>(options.width),
                                static_cast<double>(options.height)};
        // Ids count from 1, and the visible frame equals the full frame until
        // reserveTopOfFirstDisplay() shrinks it.
        screens.push_back({static_cast<DisplayID>(index + 1), frame, frame, 1});
    }
    desktop_.displays().setScreens(std::move(screens));
}

StartedApplication SimContractDesktop::start(const std::string& name, const std::vector<AccessibilityFrame>& frames)
{
    StartedApplication started{desktop_.launch({.localizedName = name}), {}};
    for (std::size_t index = 0; index < frames.size(); ++index) {
        // The first window has the bare name and numbering starts at 2, so index 1 gives "<name>
        // 2".
        const auto title = index == 0 ? name : name + " " + std::to_string(index + 1);
        started.windows.push_back(desktop_.openWindow(started.pid, {.title = title, .frame = frames[index]}).number);
    }
    desktop_.activate(started.pid);
    return started;
}

void SimContractDesktop::close(std::uint32_t window) { desktop_.closeWindow(window); }

void SimContractDesktop::kill(pid_t application) { desktop_.quit(application); }

void SimContractDesktop::reserveTopOfFirstDisplay(int height)
{
    // A changed copy is handed back through setScreens(). With a height of 800, reserving 30
    // leaves 770 visible.
    auto screens = desktop_.displays().screens();
    // Screen space grows upwards: the top edge comes down, the origin stays.
    screens.front().visibleFrame.height -= height;
    desktop_.displays().setScreens(std::move(screens));
}

void SimContractDesktop::disconnectDisplay(std::size_t index)
{
    // The index is a position in the current list, so it shifts after a removal; at() throws
    // std::out_of_range past the end.
    desktop_.displays().removeScreen(*desktop_.displays().screens().at(index).id);
}

} // namespace platform::contract
