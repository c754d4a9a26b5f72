// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/TaskManager/AppsTabModel.h"
#include "Tervalin/TaskManager/Views/TaskManagerDialogs.h"
#include "Tervalin/TaskManager/Views/TaskManagerViewServices.h"

#include <QWidget>

namespace tervalin::app {

class TaskTableFrame;

// The Apps tab: the user's applications with their share of the machine;
// "End Task" force-quits the selected one at once, and says why it cannot
// for an application whose windows come from another machine. Its sampler
// runs while the tab is shown.
class AppsTabView final : public QWidget {
public:
    AppsTabView(TaskManagerViewServices services, QWidget* parent = nullptr, TaskManagerDialogs dialogs = {});
    ~AppsTabView() override;

    TaskTableFrame& frame() const { return *frame_; }
    AppsTabModel& model() { return model_; }

private:
    void refill();
    void showEndTaskNote();

    TaskManagerViewServices services_;
    RunningAppsMonitor monitor_;
    AppsTabModel model_;
    TaskManagerDialogs dialogs_;
    TaskTableFrame* frame_;
    platform::Subscription published_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
