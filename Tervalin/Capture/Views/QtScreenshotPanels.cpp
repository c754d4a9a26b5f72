// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/QtScreenshotPanels.h"

#include "Tervalin/Capture/ScreenshotFileNames.h"

#include <QFileDialog>

namespace tervalin::app {

namespace {

// Asks the user where screenshots go, in two ways: saving opens a dialog and returns at once,
// answering later through the completion, while choosing a folder blocks in a nested event loop
// and returns the answer directly. In both, nullopt stands for a cancelled dialog or an empty
// selection. The open save dialog is tracked by a QPointer, so a new save or the destructor can
// end it.
QString text(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

} // namespace

QtScreenshotPanels::~QtScreenshotPanels()
{
    delete saveDialog_.data();
}

void QtScreenshotPanels::runSavePanel(SaveRequest request, SaveCompletion completion)
{
    // One save dialog at a time: a new Save replaces the one still open,
    // which ends without saving.
    delete saveDialog_.data();
    auto* dialog = new QFileDialog(nullptr, QStringLiteral("Save Screenshot"));
    // Set before the other properties, as Qt asks, because it decides which dialog implementation
    // they apply to.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    const bool jpeg = request.format == vantrel::core::ScreenshotFormat::jpeg;
    dialog->setNameFilter(jpeg ? QStringLiteral("JPEG image (*.jpg *.jpeg)") : QStringLiteral("PNG image (*.png)"));
    // Qt appends this only when the typed name has no suffix of its own.
    dialog->setDefaultSuffix(QString::fromUtf8(screenshotExtension(request.format).data()));
    if (request.startFolder)
        dialog->setDirectory(text(*request.startFolder));
    dialog->selectFile(QString::fromStdString(request.proposedName));
    // The dialog frees itself once closed, which also clears saveDialog_, so a later delete of
    // that pointer does nothing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion = std::move(completion)](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            completion(std::filesystem::path(chosen.front().toStdString()));
        else
            completion(std::nullopt);
    });
    saveDialog_ = dialog;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

std::optional<std::filesystem::path>
QtScreenshotPanels::chooseFolder(const std::optional<std::filesystem::path>& startFolder)
{
    QFileDialog dialog(nullptr, QStringLiteral("Choose Screenshot Folder"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    // Has an effect only in Directory mode, set just above.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
    if (startFolder)
        dialog.setDirectory(text(*startFolder));
    dialog.raise();
    dialog.activateWindow();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

} // namespace tervalin::app
