// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct Alert {
    std::string messageText{};
    std::string informativeText{};
    // In order, the first being the default; none: a single "OK".
    std::vector<std::string> buttons{};

    friend bool operator==(const Alert&, const Alert&) = default;
};

// Alerts: modal ones that wait for an answer, and notices. Main thread
// only.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;

    // Shows the alert and waits until the user answers it: the index of the
    // button chosen (0 for the first), also when it was dismissed with the
    // keyboard, which chooses the last button.
    virtual std::size_t runModal(const Alert& alert) = 0;
    // Shows the alert without waiting and without blocking the other
    // windows; any button closes it. `answered`, when given, then hears
    // which one (its index; the last one when the notice was closed
    // otherwise).
    virtual void showNotice(const Alert& alert, std::function<void(std::size_t)> answered) = 0;
};

} // namespace platform
