// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/TaskManager/DetailsTabModel.h"
#include "Tervalin/TaskManager/Views/TaskManagerDialogs.h"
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
    // Tests answer the dialogs; what they leave out shows as the user meets it.
    explicit DetailsTabView(TaskManagerViewServices services, QWidget* parent = nullptr,
                            TaskManagerDialogs dialogs = {});
    ~DetailsTabView() override;

    TaskTableFrame& frame() const { return *frame_; }
    DetailsTabModel& model() { return model_; }
    ProcessListMonitor& monitor() { return monitor_; }
    // The row menu of the process `pid`, as a right click opens it.
    void showRowMenu(int pid, const QPoint& at);
    void requestEnd(std::optional<platform::ProcessIdentity> identity);

private:
    // Puts the rows in order, then fills the table with them.
    void refill();
    void fill(const std::vector<SystemProcessInfo>& rows);

    TaskManagerViewServices services_;
    ProcessListMonitor monitor_;
    DetailsTabModel model_;
    TaskManagerDialogs dialogs_;
    TaskTableFrame* frame_;
    platform::Subscription published_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
