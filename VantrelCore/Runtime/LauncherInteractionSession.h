// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace vantrel::core {

// The phase of the start launcher panel, so that only the first user action
// of a showing is carried out and a fade-out overtaken by a new showing does
// not hide the new one. Owned by one object and used on one thread.
class LauncherInteractionSession {
public:
    // Starts hidden, with a fresh random generation.
    LauncherInteractionSession();

    bool isPresented() const { return phase_ == Phase::presented; }
    bool isClosing() const { return phase_ == Phase::closing; }
    // Identity of the current showing, a UUID in canonical text form.
    const std::string& generation() const { return generation_; }

    // Starts a new showing, whatever the phase was; returns its generation.
    std::string present();
    // True for the first action of a showing only.
    bool claimAction();
    // Starts the fade-out of the shown panel and returns the token that
    // finishes it; absent, changing nothing, unless the panel is shown.
    std::optional<std::string> beginDismissal();
    // Hides the panel if the fade-out `token` started is still the current one.
    bool finishDismissal(const std::string& token);

    friend bool operator==(const LauncherInteractionSession&, const LauncherInteractionSession&) = default;

private:
    enum class Phase { hidden, presented, closing };

    Phase phase_ = Phase::hidden;
    bool actionClaimed_ = false;
    std::string generation_;
};

} // namespace vantrel::core
