#include "Platform/UI/QtAlertPresenter.h"

#include "Platform/UI/PlainText.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

std::size_t QtAlertPresenter::runModal(const Alert& alert)
{
    QMessageBox box;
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
    box.raise();
    box.activateWindow();
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return chosen == buttons.end() ? buttons.size() - 1 : static_cast<std::size_t>(chosen - buttons.begin());
}

} // namespace platform
