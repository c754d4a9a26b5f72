// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/AlertPresenter.h"

#include <deque>
#include <functional>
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

    void showNotice(const Alert& alert, std::function<void(std::size_t)> answered) override
    {
        notices_.push_back(alert);
        noticeAnswers_.push_back(std::move(answered));
    }

    void answerNextWith(std::size_t buttonIndex) { answers_.push_back(buttonIndex); }
    const std::vector<Alert>& shown() const { return shown_; }
    const std::vector<Alert>& notices() const { return notices_; }
    // The user chooses `buttonIndex` in the notice shown `notice`th (0 for
    // the first), as a click does.
    void answerNotice(std::size_t notice, std::size_t buttonIndex)
    {
        if (const auto answered = noticeAnswers_.at(notice))
            answered(buttonIndex);
    }

private:
    std::deque<std::size_t> answers_;
    std::vector<Alert> shown_;
    std::vector<Alert> notices_;
    std::vector<std::function<void(std::size_t)>> noticeAnswers_;
};

} // namespace platform
