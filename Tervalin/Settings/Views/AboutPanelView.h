// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include "VantrelCore/Runtime/BuildVersion.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

class QLabel;
class QMessageBox;
class QPushButton;

namespace platform {
class Defaults;
}
namespace tervalin::app {
class VantrelSettingsModel;
} // namespace tervalin::app

namespace tervalin::settings {

// What the About panel needs besides the model.
struct AboutPanelServices {
    app::VantrelSettingsModel& model;
    // The version shown, and whether it is a release or a local build.
    vantrel::core::BuildVersion version;
    // The application's defaults, where the acceptance record is.
    const platform::Defaults& defaults;
    // The desktop's handler of web links.
    std::function<void(const std::string& url)> openURL;
    // The save dialog of the export ("Export Diagnostics", JSON only),
    // proposing that file name; none when the user cancels.
    std::function<std::optional<std::filesystem::path>(const std::string& proposedName)> chooseExportFile;
    std::function<platform::WallTime()> now;
    // The user's locale for the acceptance date, as setlocale takes it.
    std::string localeName;
};

// The About section: the version, the diagnostics export, the local data
// reset behind a confirmation, and the legal documents' pages with the date
// the licence and the privacy policy were seen on this computer. Read when made; only the export
// line follows the model afterwards.
class AboutPanelView : public QWidget {
    Q_OBJECT

public:
    explicit AboutPanelView(AboutPanelServices services, QWidget* parent = nullptr);

    // The save dialog, when it needs the panel to be made first.
    void setExportFileChooser(
        std::function<std::optional<std::filesystem::path>(const std::string& proposedName)> chooser)
    {
        services_.chooseExportFile = std::move(chooser);
    }

    QPushButton& exportButton() { return *export_; }
    QPushButton& resetButton() { return *reset_; }
    // "Saved <file name>" while the model has an export to tell of.
    QLabel& savedLine() { return *saved_; }
    // The confirmation while it is shown.
    QMessageBox* resetAlert() const { return alert_; }
    // The Legal group's rows: the three documents and the acceptance.
    int legalRowCount() const { return legalRows_; }
    QString acceptanceDateText() const;

private:
    void showSaved(const std::optional<std::filesystem::path>& file);
    void confirmReset();

    AboutPanelServices services_;
    QPushButton* export_;
    QPushButton* reset_;
    QLabel* saved_;
    QLabel* acceptedDate_ = nullptr;
    QMessageBox* alert_ = nullptr;
    int legalRows_ = 0;
    platform::Subscription exportObserver_;
};

} // namespace tervalin::settings
