#pragma once

#include "Tervalin/Taskbar/TaskbarItems.h"

#include "VantrelCore/Config/VantrelConfig.h"

#include <QAbstractButton>

class QMenu;

namespace tervalin::app {
class TaskbarModel;
class VantrelSettingsModel;
}

namespace tervalin::settings {

// What the rows of the live window list act through: the settings model
// for the configuration, the taskbar's model for clicks, closes and pins,
// exactly as the strip's buttons do.
struct TaskbarRowContext {
    app::VantrelSettingsModel& model;
    app::TaskbarModel& taskbar;
};

// One window of another application: a click does what a click on its
// button in the strip does; the context menu closes it or pins or unpins
// its application. Inside a group row (`nested`) it leads with the title
// and lies on the group's background.
// A row that is one plain button: its whole rectangle takes the click, and
// it is announced as a button named by its first line.
class TaskbarRowButton : public QAbstractButton {
    Q_OBJECT

public:
    // `material`: drawn on the regular material with 8-point corners.
    explicit TaskbarRowButton(bool material, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool material_;
};

class TaskbarSettingsWindowRow : public TaskbarRowButton {
    Q_OBJECT

public:
    TaskbarSettingsWindowRow(TaskbarRowContext context, vantrel::core::VantrelWindowRecord window, bool nested,
                             QWidget* parent = nullptr);

    const vantrel::core::VantrelWindowRecord& window() const { return window_; }
    // The context menu as it is offered now, without a parent; the caller
    // owns it.
    QMenu* makeContextMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TaskbarRowContext context_;
    vantrel::core::VantrelWindowRecord window_;
    bool nested_;
};

// One application's windows: a header that clicks the group's primary
// window, then each window as a nested row.
class TaskbarSettingsGroupRow : public QWidget {
    Q_OBJECT

public:
    TaskbarSettingsGroupRow(TaskbarRowContext context, app::TaskbarWindowGroup group, QWidget* parent = nullptr);

    const app::TaskbarWindowGroup& group() const { return group_; }
    TaskbarRowButton& header() const { return *header_; }
    void clickHeader();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TaskbarRowContext context_;
    app::TaskbarWindowGroup group_;
    TaskbarRowButton* header_;
};

} // namespace tervalin::settings
