// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtAlertPresenter.h"

#include "Platform/UI/PlainText.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {

namespace {

// The box's texts and buttons, the first the default and the last the one
// Escape chooses.
std::vector<QAbstractButton*> fill(QMessageBox& box, const Alert& alert)
{
    box.setWindowTitle(QStringLiteral("Tervalin"));
    box.setText(QString::fromStdString(alert.messageText));
    box.setInformativeText(QString::fromStdString(alert.informativeText));
    // Plain text, whatever the texts hold (a copied path or a file's name,
    // for one).
    showPlainText(box);
    std::vector<std::string> titles = alert.buttons;
    if (titles.empty())
        titles.emplace_back("OK");
    std::vector<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const auto role = i == 0 ? QMessageBox::AcceptRole
                                 : (i + 1 == titles.size() ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        buttons.push_back(box.addButton(QString::fromStdString(titles[i]), role));
    }
    box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    box.setEscapeButton(buttons.back());
    return buttons;
}

// The index of the button that closed the box; the last, the one Escape
// chooses, when none did.
std::size_t chosenButton(const QMessageBox& box, const std::vector<QAbstractButton*>& buttons)
{
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return chosen == buttons.end() ? buttons.size() - 1 : static_cast<std::size_t>(chosen - buttons.begin());
}

} // namespace

std::size_t QtAlertPresenter::runModal(const Alert& alert)
{
    QMessageBox box;
    const std::vector<QAbstractButton*> buttons = fill(box, alert);
    box.raise();
    box.activateWindow();
    box.exec();
    return chosenButton(box, buttons);
}

void QtAlertPresenter::showNotice(const Alert& alert, std::function<void(std::size_t)> answered)
{
    auto* box = new QMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    const std::vector<QAbstractButton*> buttons = fill(*box, alert);
    if (answered) {
        QObject::connect(box, &QMessageBox::finished, box, [box, buttons, answered = std::move(answered)](int) {
            answered(chosenButton(*box, buttons));
        });
    }
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace platform
