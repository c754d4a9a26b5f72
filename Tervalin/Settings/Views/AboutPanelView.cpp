// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/AboutPanelView.h"

#include "Tervalin/App/VantrelDiagnosticsExport.h"
#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/AboutTexts.h"
#include "Tervalin/Settings/TervalinLegal.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/PanelLabels.h"
#include "Tervalin/Settings/Views/SettingsColors.h"

#include "Platform/UI/QtText.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/SettingRow.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tervalin::settings {

namespace {

using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;
using vantrel::design::SettingRow;

} // namespace

// Builds the About panel: version, diagnostics export, data reset and legal documents, each a
// group in one column. The constructor connects the buttons to the services handed in, and their
// handlers call the settings model or the callbacks found there. The result of an export does not
// come back to the click handler; it arrives through an observed property of the model, which
// updates the saved line. A reset first passes through a confirmation dialogue, of which at most
// one is open at a time.
AboutPanelView::AboutPanelView(AboutPanelServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("aboutPanel"));
    PanelFrame& frame = PanelFrame::fill(*this, 26, 780);
    QVBoxLayout& column = frame.column();
    QWidget* page = &frame;

    column.addWidget(new PanelHeader(QStringLiteral("About"),
                                     QStringLiteral("Build details and diagnostics for support."), page));

    auto* version = new SettingsGroup(QStringLiteral("Version"), page);
    // Only a build from a working tree says so; a release shows nothing there.
    DesignLabel* localBuild = nullptr;
    if (!services_.version.release) {
        localBuild = new DesignLabel(QStringLiteral("Local build"), FontToken{11, FontWeight::semibold},
                                     DesignColor::semantic(SemanticStyle::secondary));
        localBuild->setObjectName(QStringLiteral("aboutLocalBuild"));
    }
    version->content().addWidget(new SettingRow(QStringLiteral("Tervalin"),
                                                platform::toQString(appVersionRowText(services_.version)),
                                                QStringLiteral("square.grid.3x3"), localBuild, version));
    column.addWidget(version);

    auto* support = new SettingsGroup(QStringLiteral("Support"), page);
    export_ = new QPushButton(QStringLiteral("Export"));
    export_->setObjectName(QStringLiteral("aboutExport"));
    export_->setDefault(true);
    connect(export_, &QPushButton::clicked, this, [this] {
        // The proposed name is made from the time of the click, not from the time the panel was
        // built.
        const std::string proposed = app::diagnosticsFileName(services_.now());
        // The chooser may be unset; the click then does nothing.
        if (!services_.chooseExportFile)
            return;
        // Without a destination the model is not asked to export, and the saved line keeps what it
        // showed.
        if (const auto destination = services_.chooseExportFile(proposed))
            services_.model.exportDiagnostics(*destination);
    });
    support->content().addWidget(new SettingRow(
        QStringLiteral("Export diagnostics"),
        QStringLiteral("Includes config, permission state, OS version, and recent Tervalin logs."),
        QStringLiteral("doc.zipper"), export_, support));
    // The label starts without text; showSaved fills or hides it at the end of the constructor and
    // again on later changes.
    saved_ = noteLabel({}, support);
    saved_->setObjectName(QStringLiteral("aboutSavedLine"));
    support->content().addWidget(saved_);
    column.addWidget(support);

    auto* privacy = new SettingsGroup(QStringLiteral("Privacy & Data"), page);
    reset_ = new QPushButton(QStringLiteral("Reset"));
    reset_->setObjectName(QStringLiteral("aboutReset"));
    connect(reset_, &QPushButton::clicked, this, [this] { confirmReset(); });
    privacy->content().addWidget(new SettingRow(
        QStringLiteral("Reset local data"),
        QStringLiteral("Clears the Tervalin settings, the file manager's move state, the helper registrations and "
                       "the record that you saw the licence and the privacy policy."),
        QStringLiteral("trash"), reset_, privacy));
    privacy->content().addWidget(noteLabel(
        QStringLiteral("After resetting, remove the tervalin package with your package manager to uninstall it; "
                       "the desktop holds no permission of Tervalin's to take back. The system journal keeps its "
                       "own logs."),
        privacy));
    column.addWidget(privacy);

    auto* legalGroup = new SettingsGroup(QStringLiteral("Legal"), page);
    for (const legal::Document document : legal::allDocuments) {
        const legal::DocumentInfo& info = legal::info(document);
        auto* open = new QPushButton(QStringLiteral("Open"));
        // The raw value makes each button's object name distinct, for example "aboutOpen-eula".
        open->setObjectName(QStringLiteral("aboutOpen-") + platform::toQString(info.rawValue));
        // The document is captured by copy, because the handler runs after the loop variable is
        // gone.
        connect(open, &QPushButton::clicked, this, [this, document] {
            if (services_.openURL)
                services_.openURL(legal::webURL(document));
        });
        legalGroup->content().addWidget(new SettingRow(platform::toQString(info.title),
                                                       platform::toQString(info.summary),
                                                       platform::toQString(info.symbolName), open, legalGroup));
        // Counts the rows of the group: the three documents give 3, and the row with the
        // acceptance date, where there is one, makes it 4.
        ++legalRows_;
    }
    // The date is read once, while the panel is being built. An acceptance recorded later does not
    // add the row to a panel that already exists.
    if (const auto accepted = legal::acceptedAt(services_.defaults)) {
        acceptedDate_ = new DesignLabel(platform::toQString(mediumDateText(*accepted, services_.localeName)),
                                        FontToken{11, FontWeight::semibold},
                                        DesignColor::fixedColor(vantrel::design::VantrelDesignToken::Color::success));
        acceptedDate_->setObjectName(QStringLiteral("aboutAcceptedDate"));
        legalGroup->content().addWidget(new SettingRow(platform::toQString(legalSeenRowTitle),
                                                       platform::toQString(legalSeenRowSubtitle),
                                                       QStringLiteral("checkmark.seal"), acceptedDate_, legalGroup));
        ++legalRows_;
    }
    column.addWidget(legalGroup);
    column.addStretch(1);

    // The present value is shown by hand first, so a panel built after an export starts with its
    // saved line. The subscription below covers later changes, and its handle is kept in a member
    // because the callback uses this panel.
    showSaved(services_.model.diagnosticsExportURL.get());
    exportObserver_ = services_.model.diagnosticsExportURL.subscribe(
        [this](const std::optional<std::filesystem::path>& file) { showSaved(file); });
}

// Without an acceptance row there is no label to read, and the answer is an empty string.
QString AboutPanelView::acceptanceDateText() const { return acceptedDate_ ? acceptedDate_->text() : QString(); }

void AboutPanelView::showSaved(const std::optional<std::filesystem::path>& file)
{
    // Only the file's name is passed on, not its folder: a path ending in "logs/report.zip" gives
    // "report.zip".
    saved_->setText(file ? platform::toQString(savedExportText(file->filename().string())) : QString());
    // Hidden as well as emptied, because a Qt layout leaves no room for a hidden widget but still
    // does for an empty label.
    saved_->setVisible(file.has_value());
}

void AboutPanelView::confirmReset()
{
    // A set pointer means that the dialogue is still open, so a second request is dropped instead
    // of stacking another one on top.
    if (alert_)
        return;
    alert_ = new QMessageBox(QMessageBox::Warning, QStringLiteral("Reset local Tervalin data?"),
                             QStringLiteral("This removes the local Tervalin settings, the helper registrations, the "
                                            "file manager's move state and the record that you saw the licence and "
                                            "the privacy policy. Your documents, the desktop's own settings and the "
                                            "system journal stay as they are."),
                             QMessageBox::NoButton, this);
    alert_->setObjectName(QStringLiteral("aboutResetAlert"));
    QPushButton* confirm = alert_->addButton(QStringLiteral("Reset"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("aboutResetConfirm"));
    alert_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole)->setObjectName(QStringLiteral("aboutResetCancel"));
    alert_->setDefaultButton(qobject_cast<QPushButton*>(alert_->buttons().last()));
    // finished comes however the dialogue is closed, so the cleanup lives here and not in the
    // handlers of single buttons.
    connect(alert_, &QMessageBox::finished, this, [this, confirm] {
        // The choice has to be read while alert_ still points to the dialogue. Anything but the
        // confirm button, Escape included, leaves the data alone.
        const bool reset = alert_->clickedButton() == confirm;
        // The dialogue is still emitting its signal at this point, so its deletion is left to the
        // event loop.
        alert_->deleteLater();
        // Cleared before the reset runs, so that the next request can open a new dialogue.
        alert_ = nullptr;
        if (reset)
            services_.model.resetLocalData();
    });
    // open() returns at once, unlike exec(): confirmReset ends before the user has answered, and
    // the handler above carries out the choice.
    alert_->open();
}

} // namespace tervalin::settings
