// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/ToastController.h"

#include <string>
#include <vector>

namespace tervalin::app::testing {

// A toast panel that writes down each message it is shown and fades at once.
class ToastMessages final : public ToastPanel {
public:
    explicit ToastMessages(std::vector<std::string>& messages) : messages_(messages) {}
    void orderFront(const std::string& message, const std::string&) override { messages_.push_back(message); }
    void fadeIn(platform::Duration) override {}
    void fadeOut(platform::Duration, std::function<void()> done) override { done(); }
    void orderOut() override {}

private:
    std::vector<std::string>& messages_;
};

} // namespace tervalin::app::testing
