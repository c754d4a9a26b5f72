// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/TaskManager/SystemMetricsMonitor.h"
#include "Tervalin/TaskManager/TaskManagerWindow.h"
#include "Tervalin/TaskManager/Views/TaskManagerViewServices.h"

#include <QWidget>

#include <array>

class QPushButton;
class QVBoxLayout;

namespace tervalin::app {

enum class TaskManagerTab { apps, performance, details };

// The task manager's window: the tab bar over the chosen tab, whose view is
// made anew each time the tab is chosen. The metrics sampler runs while the
// window shows, whichever tab is chosen, so the Performance tab opens with
// history.
class TaskManagerQtWindow final : public QWidget, public TaskManagerWindow {
public:
    static constexpr int defaultWidth = 820;
    static constexpr int defaultHeight = 580;

    TaskManagerQtWindow(TaskManagerViewServices services, TaskManagerWindowEvents& events);
    ~TaskManagerQtWindow() override;

    void bringForward() override;
    void close() override;

    void choose(TaskManagerTab tab);
    TaskManagerTab tab() const { return tab_; }
    QWidget* content() const { return content_; }
    SystemMetricsMonitor& metrics() { return metrics_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void styleButtons();

    TaskManagerViewServices services_;
    TaskManagerWindowEvents& events_;
    SystemMetricsMonitor metrics_;
    TaskManagerTab tab_ = TaskManagerTab::apps;
    std::array<QPushButton*, 3> buttons_{};
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    bool placed_ = false;
    bool closing_ = false;
};

} // namespace tervalin::app
