// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/UpdateNoticeWindow.h"

#include <QMessageBox>

namespace platform {

// Shows notices in one reused message box; closing deletes it and empties the QPointer, so the
// next show builds another and the destructor deletes only a box that still exists.
UpdateNoticeWindow::~UpdateNoticeWindow() { delete box_; }

void UpdateNoticeWindow::show(const UpdateNotice& notice)
{
    if (!box_) {
        box_ = new QMessageBox(QMessageBox::Information, QString(), QString(), QMessageBox::Ok);
        box_->setAttribute(Qt::WA_DeleteOnClose);
        box_->setModal(false);
        // Markup in a message is shown literally.
        box_->setTextFormat(Qt::PlainText);
    }
    box_->setWindowTitle(QString::fromStdString(notice.title));
    box_->setText(QString::fromStdString(notice.message));
    box_->setInformativeText(QString::fromStdString(notice.details));
    box_->show();
    box_->raise();
    box_->activateWindow();
}

} // namespace platform
