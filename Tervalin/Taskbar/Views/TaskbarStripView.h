// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/Taskbar/TaskbarFeatureCells.h"
#include "Tervalin/Taskbar/TaskbarItemButtons.h"
#include "Tervalin/Taskbar/TaskbarStripHosts.h"
#include "Tervalin/Taskbar/Views/TaskbarClockView.h"

#include "Platform/Foundation/Observation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"
#include "VantrelCore/Config/TaskbarConfig.h"

#include <QImage>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QScrollArea;

namespace tervalin::app {

class TaskbarAppIcons;
class TaskbarClockButton;
class TaskbarItemDrag;
class TaskbarItemRow;
class TaskbarModel;
class TaskbarSearchButton;
class TaskbarStartButton;
class TaskbarStripCellView;
class VantrelSettingsModel;

// What every strip view reads and reaches; it all outlives the views.
struct TaskbarStripViewSources {
    VantrelSettingsModel& model;
    TaskbarModel& taskbar;
    // Where the views' deferred work runs (the long presses, the redraws
    // after a publication).
    std::shared_ptr<platform::Queue> mainQueue;
    platform::NotificationCenter& notificationCenter;
    TaskbarAppIcons& icons;
    // The start button's picture.
    QImage applicationIcon;
    // The open screenshot editors and the task manager; none: not part of
    // this build, so their cells never show.
    ScreenshotEditorWindows* editors = nullptr;
    TaskManagerCellSource* taskManager = nullptr;
    // The clock's time; empty: the system's.
    TaskbarClockView::Clock clock = {};
};

// The content of one display's strip: a 52 pt bar along the bottom of the
// screen (a centred group of the start button, the search pill and the
// items, with the clock at the right end) or a 72 pt column at the left or
// right edge (start, compact search, a divider, the items, the clock at the
// bottom), on the tinted translucent background with a thin separator on
// the side facing the screen. The items are the model's taskbar items,
// then the screenshot-editor and task-manager cells when they show; the
// items can be dragged along the strip to reorder them. A click on a bare
// part of the strip is announced within the application. Main thread only.
class TaskbarStripView : public QWidget {
    Q_OBJECT

public:
    TaskbarStripView(TaskbarStripViewSources sources, StripPanelActions actions, std::string displayID,
                     QWidget* parent = nullptr);
    ~TaskbarStripView() override;

    bool isVertical() const { return vantrel::core::isVertical(position_); }
    // The cells in the strip's order: the items, then the extra cells.
    std::vector<TaskbarStripCellView*> cells() const;
    TaskbarStripCellView* cell(const std::string& itemID) const;
    TaskbarStripCellView* editorCell() const;
    TaskbarStripCellView* taskManagerCell() const;
    TaskbarStartButton& startButton() const { return *startButton_; }
    TaskbarSearchButton& searchButton() const { return *searchButton_; }
    TaskbarClockButton& clockButton() const { return *clockButton_; }
    QScrollArea& itemArea() const { return *itemArea_; }
    double appsContentWidth() const { return appsContentWidth_; }
    const TaskbarItemDrag& drag() const;
    // How far the cell of an item is drawn from its place, along the strip.
    double drawnOffset(const std::string& itemID) const;
    // Brings the strip up to date with the model now (it does so by itself
    // after every publication).
    void rebuild();
    // What the strip shows, as its log line says it.
    std::string description() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void scheduleRebuild();
    void rebuildFrame();
    void layoutStrip();
    void logIfChanged();

    TaskbarStripViewSources s_;
    StripPanelActions actions_;
    std::string displayID_;
    TaskbarItemButtons buttons_;
    vantrel::core::TaskbarPosition position_;

    TaskbarStartButton* startButton_ = nullptr;
    TaskbarSearchButton* searchButton_ = nullptr;
    TaskbarClockButton* clockButton_ = nullptr;
    QScrollArea* itemArea_ = nullptr;
    TaskbarItemRow* itemRow_ = nullptr;
    double appsContentWidth_;
    // Where the side strip's divider runs.
    double dividerY_ = 0;
    bool pressedOnBackground_ = false;
    bool rebuildScheduled_ = false;
    std::string loggedDescription_;
    std::vector<platform::Subscription> observers_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
