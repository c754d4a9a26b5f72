// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Subscription.h"

#include <functional>
#include <optional>
#include <utility>

namespace tervalin::window_agent {

// A panel view's hold on its model's presentation. A presentation with a new
// id is built afresh; one with the id on screen is only refreshed, against
// the one it follows, so cards under the pointer are not torn down on every
// thumbnail; none hides the panel. Starts with what the model shows already.
// Main thread only.
template <typename Presentation>
class PresentationFollower {
public:
    struct Steps {
        std::function<void(const Presentation& next)> rebuild;
        std::function<void(const Presentation& before, const Presentation& next)> refresh;
        std::function<void()> hide;
    };

    PresentationFollower(platform::Published<std::optional<Presentation>>& source, Steps steps)
        : steps_(std::move(steps))
    {
        subscription_ = source.subscribe([this](const std::optional<Presentation>& next) { changed(next); });
        if (source.get())
            changed(source.get());
    }
    PresentationFollower(const PresentationFollower&) = delete;
    PresentationFollower& operator=(const PresentationFollower&) = delete;

private:
    void changed(const std::optional<Presentation>& next)
    {
        if (!next) {
            shown_.reset();
            steps_.hide();
            return;
        }
        if (!shown_ || shown_->id != next->id)
            steps_.rebuild(*next);
        else
            steps_.refresh(*shown_, *next);
        shown_ = next;
    }

    Steps steps_;
    std::optional<Presentation> shown_;
    platform::Subscription subscription_;
};

} // namespace tervalin::window_agent
