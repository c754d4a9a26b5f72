// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/AlertPresenter.h"

#include <deque>
#include <vector>

namespace platform {

// Alerts for tests: each one shown is recorded and answered with the next
// scripted answer, or with the first button when none is left.
class SimAlertPresenter final : public AlertPresenter {
public:
    std::size_t runModal(const Alert& alert) override
    {
        shown_.push_back(alert);
        if (answers_.empty())
            return 0;
        const std::size_t answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    void showNotice(const Alert& alert) override { notices_.push_back(alert); }

    void answerNextWith(std::size_t buttonIndex) { answers_.push_back(buttonIndex); }
    const std::vector<Alert>& shown() const { return shown_; }
    const std::vector<Alert>& notices() const { return notices_; }

private:
    std::deque<std::size_t> answers_;
    std::vector<Alert> shown_;
    std::vector<Alert> notices_;
};

} // namespace platform
