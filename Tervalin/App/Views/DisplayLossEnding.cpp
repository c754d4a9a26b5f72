// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/DisplayLossEnding.h"

#include "Platform/Foundation/Ending/ProcessEnding.h"
#include "Platform/UI/QtDisplayLoss.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <thread>

namespace tervalin::app {

using vantrel::core::VantrelLogger;

DisplayLossEnding::DisplayLossEnding(platform::Duration limit) : limit_(limit)
{
    platform::onQtDisplayLoss([this](const std::string& display) { end(display); });
}

DisplayLossEnding::~DisplayLossEnding() { platform::onQtDisplayLoss({}); }

void DisplayLossEnding::add(std::string what, Step step) { steps_.emplace_back(std::move(what), std::move(step)); }

void DisplayLossEnding::end(const std::string& display)
{
    // The first thread to hear of the loss saves and ends the program;
    // another one waits here for that, and a step that meets the lost
    // display again ends the program at once.
    static std::atomic<std::thread::id> ending{};
    std::thread::id none{};
    if (!ending.compare_exchange_strong(none, std::this_thread::get_id())) {
        if (none == std::this_thread::get_id())
            platform::ProcessEnding::endNow(EXIT_FAILURE);
        for (;;)
            std::this_thread::sleep_for(limit_);
    }
    VantrelLogger::app().error("Tervalin lost the X display " + display + "; saving and ending");
    // Whatever a step waits for, the program ends in time.
    std::thread([limit = limit_] {
        std::this_thread::sleep_for(limit);
        VantrelLogger::app().error("Saving before the end took too long; ending");
        platform::ProcessEnding::endNow(EXIT_FAILURE);
    }).detach();
    for (const auto& [what, step] : steps_) {
        try {
            step();
        } catch (const std::exception& error) {
            VantrelLogger::app().error("Could not save " + what + " before the end: " + error.what());
        } catch (...) {
            VantrelLogger::app().error("Could not save " + what + " before the end");
        }
    }
    VantrelLogger::app().notice("Saved what the lost display left unsaved; ending");
    platform::ProcessEnding::endNow(EXIT_FAILURE);
}

} // namespace tervalin::app
