// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorImage.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>

namespace tervalin::app {

// Makes pixellated copies of images away from the main queue, which a large
// image would otherwise hold for a noticeable time. One request at a time
// counts: a request that has not started when a newer one comes is dropped.
class EditorPixellator {
public:
    using Completion = std::function<void(std::optional<EditorImage>)>;

    // `background` does the pixel work; `main` gets the results.
    EditorPixellator(std::shared_ptr<platform::Queue> main, std::shared_ptr<platform::Queue> background);

    // Calls `done` on the main queue with the copy of `image` at `strength`,
    // unless a newer request came before this one started.
    void make(EditorImage image, double strength, Completion done);

private:
    std::shared_ptr<platform::Queue> main_;
    std::shared_ptr<platform::Queue> background_;
    platform::WorkItem pending_;
};

} // namespace tervalin::app
