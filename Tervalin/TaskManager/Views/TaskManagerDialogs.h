// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace tervalin::app {

// The task manager's questions and notes. They name processes and
// applications by the names those chose for themselves, so every text in
// them shows as plain text, never as markup.
struct TaskManagerDialogs {
    // Asks the end-task question; true to end the process.
    std::function<bool(const QString& title, const QString& message)> confirm;
    // Tells the user why the system refused an action.
    std::function<void(const QString& title, const QString& text)> tell;

    // What is missing of `given`, as the user meets it: the boxes below,
    // modal over `parent`.
    static TaskManagerDialogs over(QWidget* parent, TaskManagerDialogs given = {});
};

// The end-task question: `title` as its message, `message` below it, and
// "End Task" and "Cancel".
std::unique_ptr<QMessageBox> endTaskQuestionBox(QWidget* parent, const QString& title, const QString& message);
// A note with "OK".
std::unique_ptr<QMessageBox> taskManagerNoteBox(QWidget* parent, const QString& title, const QString& text);

} // namespace tervalin::app
