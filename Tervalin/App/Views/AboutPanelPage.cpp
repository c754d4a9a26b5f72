// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/AboutPanelPage.h"

#include "Tervalin/App/AppBackends.h"
#include "Tervalin/App/Shell/ShellTexts.h"
#include "Tervalin/Settings/LegalMarkup.h"
#include "Tervalin/Settings/Views/AboutPanelView.h"

#include "Platform/Desktop/linux/GioDefaultHandlerOpener.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QDir>
#include <QFileDialog>

namespace tervalin::app {

// Builds the About section's page and the function that opens its links. The opener checks an
// address on the caller's thread, then leaves the launch to a serial queue, so a failed launch
// reaches the log and not the caller. The page gets its model, build version, defaults, clock and
// locale in one services record. Its file chooser is set afterwards, because the dialog needs the
// finished page's window.
WebLinkOpener webLinkOpener(platform::Scheduler& scheduler)
{
    return [queue = scheduler.makeSerialQueue("com.caldremon.tervalin.app.web-links")](const std::string& url) {
        if (!settings::isOpenableLink(url))
            return;
        // The address is captured by value, since the caller's string may be gone when the queue
        // runs this.
        queue->async([url] {
            const platform::DesktopOpenResult result = platform::GioDefaultHandlerOpener::openURI(url);
            if (!result.opened)
                vantrel::core::VantrelLogger::app().error("Could not open " + url + ": " + result.failure);
        });
    };
}

QWidget* makeAboutPanelPage(VantrelSettingsModel& model, const AppBackends& backends, const WebLinkOpener& openWebLink)
{
    auto* page = new settings::AboutPanelView(settings::AboutPanelServices{
        model, vantrel::core::BuildVersion::current(), backends.defaults, openWebLink, {},
        [] { return platform::WallClock::now(); }, userTimeLocaleName()});
    // The dialog belongs to the page's window, so it is modal to it.
    page->setExportFileChooser([page](const std::string& proposedName) -> std::optional<std::filesystem::path> {
        QFileDialog dialog(page->window(), QStringLiteral("Export Diagnostics"),
                           QDir::home().filePath(QString::fromStdString(proposedName)),
                           QStringLiteral("JSON (*.json)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without a suffix gets this one: "report" becomes "report.json".
        dialog.setDefaultSuffix(QStringLiteral("json"));
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Export"));
        // Cancelling and accepting without a file both give no path, so front() below has an
        // element.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return std::filesystem::path(dialog.selectedFiles().front().toStdString());
    });
    return page;
}

} // namespace tervalin::app
