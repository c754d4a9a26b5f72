// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorPixellator.h"

#include "Tervalin/Editor/Pixellation.h"

namespace tervalin::app {

// Runs pixellation on the background queue and hands each result to the main queue, holding at
// most one cancellable request.
EditorPixellator::EditorPixellator(std::shared_ptr<platform::Queue> main, std::shared_ptr<platform::Queue> background)
    : main_(std::move(main)), background_(std::move(background))
{
}

void EditorPixellator::make(EditorImage image, double strength, Completion done)
{
    pending_.cancel();
    // The task captures the main queue instead of this object, so it can still finish after the
    // pixellator is gone.
    pending_ = background_->asyncAfter(
        platform::Duration::zero(), [main = main_, image = std::move(image), strength, done = std::move(done)]() mutable {
            auto copy = pixellatedImage(image, strength);
            main->async([copy = std::move(copy), done = std::move(done)]() mutable { done(std::move(copy)); });
        });
}

} // namespace tervalin::app
