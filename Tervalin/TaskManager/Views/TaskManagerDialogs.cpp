// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/Views/TaskManagerDialogs.h"

#include "Platform/UI/PlainText.h"

#include <QMessageBox>
#include <QPushButton>

namespace tervalin::app {

// Builds the task manager's message boxes and supplies them as default callbacks. `over` keeps
// each callback the caller gave and fills only the empty ones: given just `confirm`, it adds the
// note box as `tell`. The defaults keep the bare parent pointer, so the parent must be alive
// whenever one is called.
std::unique_ptr<QMessageBox> endTaskQuestionBox(QWidget* parent, const QString& title, const QString& message)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
    box->setInformativeText(message);
    box->addButton(QStringLiteral("End Task"), QMessageBox::DestructiveRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    platform::showPlainText(*box);
    return box;
}

std::unique_ptr<QMessageBox> taskManagerNoteBox(QWidget* parent, const QString& title, const QString& text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    platform::showPlainText(*box);
    return box;
}

TaskManagerDialogs TaskManagerDialogs::over(QWidget* parent, TaskManagerDialogs given)
{
    if (!given.confirm)
        given.confirm = [parent](const QString& title, const QString& message) {
            const auto box = endTaskQuestionBox(parent, title, message);
            box->exec();
            QAbstractButton* clicked = box->clickedButton();
            // The answer comes from the button's role, not its label. Escape counts as Cancel, the
            // only button with the reject role, and so gives false, as does no clicked button.
            return clicked != nullptr && box->buttonRole(clicked) == QMessageBox::DestructiveRole;
        };
    if (!given.tell)
        given.tell = [parent](const QString& title, const QString& text) {
            taskManagerNoteBox(parent, title, text)->exec();
        };
    return given;
}

} // namespace tervalin::app
