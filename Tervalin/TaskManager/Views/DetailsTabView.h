#pragma once

#include "Tervalin/TaskManager/DetailsTabModel.h"
#include "Tervalin/TaskManager/Views/TaskManagerViewServices.h"

#include <QWidget>

#include <functional>

namespace tervalin::app {

class TaskTableFrame;

// The Details tab: every process; "End Task" asks first, then sends the
// terminate signal; the row menu also sets the priority. Its sampler runs
// while the tab is shown.
class DetailsTabView final : public QWidget {
public:
    // Asks the user the end-task question; true to end it. Tests answer it.
    using Confirm = std::function<bool(const QString& title, const QString& message)>;

    explicit DetailsTabView(TaskManagerViewServices services, QWidget* parent = nullptr, Confirm confirm = {});
    ~DetailsTabView() override;

    TaskTableFrame& frame() const { return *frame_; }
    DetailsTabModel& model() { return model_; }
    ProcessListMonitor& monitor() { return monitor_; }
    // The row menu of the process `pid`, as a right click opens it.
    void showRowMenu(int pid, const QPoint& at);
    void requestEnd(std::optional<platform::ProcessIdentity> identity);

private:
    void refill();
    void changePriority(pid_t pid, int value, const std::string& name);

    TaskManagerViewServices services_;
    ProcessListMonitor monitor_;
    DetailsTabModel model_;
    Confirm confirm_;
    TaskTableFrame* frame_;
    platform::Subscription published_;
};

} // namespace tervalin::app
