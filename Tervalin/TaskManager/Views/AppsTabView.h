#pragma once

#include "Tervalin/TaskManager/AppsTabModel.h"
#include "Tervalin/TaskManager/Views/TaskManagerViewServices.h"

#include <QWidget>

namespace tervalin::app {

class TaskTableFrame;

// The Apps tab: the user's applications with their share of the machine;
// "End Task" force-quits the selected one at once. Its sampler runs while
// the tab is shown.
class AppsTabView final : public QWidget {
public:
    AppsTabView(TaskManagerViewServices services, QWidget* parent = nullptr);
    ~AppsTabView() override;

    TaskTableFrame& frame() const { return *frame_; }
    AppsTabModel& model() { return model_; }

private:
    void refill();

    TaskManagerViewServices services_;
    RunningAppsMonitor monitor_;
    AppsTabModel model_;
    TaskTableFrame* frame_;
    platform::Subscription published_;
};

} // namespace tervalin::app
