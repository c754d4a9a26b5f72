// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <memory>
#include <optional>
#include <string>

namespace tervalin::app {

// The toolbar's hover text: shown 0.3 s after the pointer rests on a
// button, at that button's centre as measured on entry; a newer show or a
// hide cancels a pending one. One per editor window. Main queue only.
class EditorTooltipModel {
public:
    explicit EditorTooltipModel(std::shared_ptr<platform::Queue> main);
    ~EditorTooltipModel();
    EditorTooltipModel(const EditorTooltipModel&) = delete;
    EditorTooltipModel& operator=(const EditorTooltipModel&) = delete;

    static constexpr double delaySeconds = 0.3;

    // The visible text, none while no bubble shows; the bubble's centre.
    platform::Published<std::optional<std::string>> text;
    platform::Published<double> x{0};

    void show(std::string help, double centreX);
    void hide();

private:
    std::shared_ptr<platform::Queue> main_;
    platform::WorkItem pending_;
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

} // namespace tervalin::app
