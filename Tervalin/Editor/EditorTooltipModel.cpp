// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorTooltipModel.h"

namespace tervalin::app {

// Runs one delayed work item at a time: show() replaces the pending one, which publishes text and
// position together when it fires, and hide() cancels it and clears the text.
EditorTooltipModel::EditorTooltipModel(std::shared_ptr<platform::Queue> main) : main_(std::move(main)) {}

EditorTooltipModel::~EditorTooltipModel() { pending_.cancel(); }

void EditorTooltipModel::show(std::string help, double centreX)
{
    pending_.cancel();
    pending_ = main_->asyncAfter(platform::seconds(delaySeconds),
                                 [this, alive = std::weak_ptr<int>(alive_), help = std::move(help), centreX] {
                                     // The weak token expires with the model, so a late callback
                                     // returns before it touches `this`.
                                     if (!alive.lock())
                                         return;
                                     text.set(help);
                                     x.set(centreX);
                                 });
}

void EditorTooltipModel::hide()
{
    pending_.cancel();
    pending_ = {};
    text.set(std::nullopt);
}

} // namespace tervalin::app
