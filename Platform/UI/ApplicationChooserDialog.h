// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DesktopEntrySnapshot.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform {

// The panel in which the user picks one installed application: the
// desktop's listed applications by name, narrowed as the user types (name
// or id, without regard to case), with this title and confirm button.
// Double-click or Return confirms the selected one. Main thread only.
class ApplicationChooserDialog : public QDialog {
    Q_OBJECT

public:
    ApplicationChooserDialog(const DesktopEntrySnapshot& applications, const QString& title, const QString& prompt,
                             QWidget* parent = nullptr);

    // The application selected now; none when nothing is.
    std::optional<DesktopEntryRecord> selectedApplication() const;
    QLineEdit& searchField() const { return *search_; }
    QListWidget& list() const { return *list_; }
    QPushButton& confirmButton() const { return *confirm_; }
    // The names shown now, in order.
    QStringList shownNames() const;

    // Runs the panel modally; the chosen application, or none when the user
    // cancelled.
    static std::optional<DesktopEntryRecord> choose(const DesktopEntrySnapshot& applications, const QString& title,
                                                    const QString& prompt, QWidget* parent = nullptr);

private:
    void filter(const QString& text);

    std::vector<DesktopEntryRecord> entries_;
    QLineEdit* search_;
    QListWidget* list_;
    QPushButton* confirm_;
};

} // namespace platform
