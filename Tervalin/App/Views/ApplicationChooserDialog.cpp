#include "Tervalin/App/Views/ApplicationChooserDialog.h"

#include <QFileDialog>

namespace tervalin::app {

std::optional<std::filesystem::path> chooseApplicationEntry(const std::string& title, const std::string& prompt)
{
    QFileDialog dialog(nullptr, QString::fromStdString(title), QStringLiteral("/usr/share/applications"),
                       QStringLiteral("Applications (*.desktop)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(prompt));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

} // namespace tervalin::app
