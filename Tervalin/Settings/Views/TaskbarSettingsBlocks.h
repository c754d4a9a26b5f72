// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/Views/TaskbarSettingsRows.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <vector>

class QPushButton;
class QVBoxLayout;

namespace tervalin::settings {
class TaskbarLiveWindowModel;
class TaskbarLiveWindowView;
}

namespace tervalin::settings {

// The applications pinned to the taskbar, in stored order, each with a
// button that opens it as its pinned button in the strip would and one
// that unpins it; "Add App" pins one the user chooses. Redrawn whenever the
// configuration changes.
class TaskbarPinnedAppsBlock : public QWidget {
    Q_OBJECT

public:
    TaskbarPinnedAppsBlock(TaskbarRowContext context, QString emptyText, QWidget* parent = nullptr);

    QPushButton& addButton() const { return *addButton_; }
    // The rows now shown, top to bottom; empty while nothing is pinned.
    std::vector<QWidget*> rows() const;
    // The empty text while nothing is pinned, else none.
    QWidget* emptyLabel() const;

private:
    void rebuild(const std::vector<std::string>& pinned);

    TaskbarRowContext context_;
    QString emptyText_;
    QPushButton* addButton_;
    QVBoxLayout* items_;
    std::vector<std::string> shownPins_;
    bool built_ = false;
    platform::Subscription configObserver_;
};

// The windows the window agent reports: one group header followed by its
// windows per application group while "Group windows" is on, else one row
// per window, in the model's order. Rebuilt when the window list or the
// configuration changes.
class TaskbarLiveWindowList : public QWidget {
    Q_OBJECT

public:
    explicit TaskbarLiveWindowList(TaskbarRowContext context, QWidget* parent = nullptr);

    const TaskbarLiveWindowModel& model() const { return *model_; }
    TaskbarLiveWindowView& view() const { return *view_; }
    void rebuild();

private:
    TaskbarRowContext context_;
    TaskbarLiveWindowModel* model_;
    TaskbarLiveWindowView* view_;
    platform::Subscription configObserver_;
    platform::Subscription windowsObserver_;
};

} // namespace tervalin::settings
