// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Updater/linux/PackageManagedUpdater.h"

#include <QPointer>

class QMessageBox;

namespace platform {

// The updater's own window: one message box, shown without blocking and
// brought forward again when a further check comes while it is open.
class UpdateNoticeWindow {
public:
    UpdateNoticeWindow() = default;
    ~UpdateNoticeWindow();
    UpdateNoticeWindow(const UpdateNoticeWindow&) = delete;
    UpdateNoticeWindow& operator=(const UpdateNoticeWindow&) = delete;

    void show(const UpdateNotice& notice);
    // The window while it exists.
    QMessageBox* window() const { return box_; }

private:
    QPointer<QMessageBox> box_;
};

} // namespace platform
