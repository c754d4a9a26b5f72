// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/LauncherPanel.h"

#include <string>
#include <vector>

namespace platform {

// A launcher panel on paper: it records what was asked of it (its log
// reads "front", "out", "prepare"), fades over virtual time on the main
// queue, and loses the focus when a test says so.
class SimLauncherPanel final : public LauncherPanel {
public:
    explicit SimLauncherPanel(Scheduler& scheduler) : mainQueue_(scheduler.mainQueue()) {}

    void setFrame(const DisplayRect& frame) override { frame_ = frame; }
    DisplayRect frame() const override { return frame_; }
    void orderFrontAndMakeKey() override;
    void orderOut() override;
    bool isVisible() const override { return visible_; }
    bool isKey() const override { return key_; }
    void setIgnoresMouseEvents(bool ignores) override { ignoresMouse_ = ignores; }
    void setAlpha(double alpha) override { alpha_ = alpha; }
    void fadeTo(double alpha, Duration duration, std::function<void()> completion) override;
    void prepareContent() override { log_.push_back("prepare"); }
    void setResignKeyHandler(std::function<void()> handler) override { resignKey_ = std::move(handler); }

    // --- The script: another program takes the focus.
    void resignKey();

    double alpha() const { return alpha_; }
    bool ignoresMouseEvents() const { return ignoresMouse_; }
    const std::vector<std::string>& log() const { return log_; }

private:
    std::shared_ptr<Queue> mainQueue_;
    DisplayRect frame_;
    bool visible_ = false;
    bool key_ = false;
    bool ignoresMouse_ = true;
    double alpha_ = 1;
    std::function<void()> resignKey_;
    std::vector<std::string> log_;
};

} // namespace platform
