// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/FinderPanelView.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/Views/FieldSwitch.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/PanelLabels.h"

#include "Platform/UI/PlainText.h"
#include "VantrelDesign/SettingRow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tervalin::settings {

using vantrel::core::FinderConfig;
using vantrel::core::VantrelConfig;

namespace {

// Builds the file manager's settings panel and ties it to the settings model in two ways. The
// context menu switches write a configuration field directly, while the two display switches call
// setters on the model. The constructor makes the rows, fills them once, subscribes to the
// configuration and to both failure values, and last asks the model to probe. The configuration
// observer refreshes the switches through bindings_, and the failure observers meet in
// showFailures, which redraws both display rows and the shared note.
struct FinderSwitch {
    const char* title;
    std::optional<QString> subtitle;
    const char* symbol;
    bool FinderConfig::*field;
};

// Turns each table entry into a row by way of its member pointer. The generic lambda lets
// addFieldSwitch apply the same pointer to a const finder section for reading and to a writable
// one for storing.
void addFinderSwitches(ConfigRows& rows, QVBoxLayout& column, const std::vector<FinderSwitch>& switches)
{
    for (const FinderSwitch& entry : switches) {
        // The lambda keeps this copy of the pointer, because the row's callbacks stay in use after
        // the caller's temporary table is gone.
        const auto field = entry.field;
        addFieldSwitch(
            rows, column, &vantrel::core::VantrelConfig::finder, QString::fromUtf8(entry.title), entry.subtitle,
            QString::fromUtf8(entry.symbol), [field](auto& finder) -> auto& { return finder.*field; });
    }
}

} // namespace

FinderPanelView::FinderPanelView(app::VantrelSettingsModel& model, QWidget* parent)
    : QWidget(parent), bindings_(model)
{
    setObjectName(QStringLiteral("FinderPanelView"));
    QVBoxLayout& column = PanelFrame::fill(*this, 26, 780).column();
    column.addWidget(new PanelHeader(QStringLiteral("File Manager"),
                                     QStringLiteral("Explorer-style file actions where the desktop gives us a "
                                                    "supported hook.")));

    // Only the context menu's items are switched here: F2, Enter, Delete and
    // Control-click already rename, open, trash and select in the file
    // managers of Linux, so their switches would change nothing.
    auto* menu = new SettingsGroup(QStringLiteral("Context menu"));
    addFinderSwitches(
        bindings_, menu->content(),
        {{"Cut and paste moves files",
          QStringLiteral("Adds \u201cCut with Tervalin\u201d and \u201cPaste Move Here\u201d to the file manager's "
                         "context menu."),
          "scissors", &FinderConfig::cutPasteMove},
         {"Path entry",
          QStringLiteral("Adds \u201cOpen Clipboard Path\u201d to the file manager's context menu and to the "
                         "taskbar's file manager menu: it shows the copied path in the file manager."),
          "location", &FinderConfig::addressBar},
         {"New file context items", std::nullopt, "doc.badge.plus", &FinderConfig::newFileContextItems}});
    menu->content().addWidget(
        noteLabel(QStringLiteral("F2, Enter, Delete and Control-click already rename, open, move to the Trash and "
                                 "select several files in the file manager.")));
    column.addWidget(menu);

    auto* visibility = new SettingsGroup(QStringLiteral("Visibility"));
    // This row and the next are kept in members because showFailures enables and disables them
    // later. Their setters hold the model by reference, so the model must outlive the panel.
    extensionsRow_ = bindings_.addSwitch(
        visibility->content(), QStringLiteral("Show file extensions"), std::nullopt,
        QStringLiteral("doc.text.magnifyingglass"), [](const VantrelConfig& c) { return c.finder.showExtensions; },
        [&model](bool on) { model.setShowAllFileExtensions(on); });
    hiddenRow_ = bindings_.addSwitch(
        visibility->content(), QStringLiteral("Show hidden files"), std::nullopt, QStringLiteral("eye"),
        [](const VantrelConfig& c) { return c.finder.showHidden; },
        [&model](bool on) { model.setShowHiddenFiles(on); });
    visibility->content().addWidget(
        noteLabel(QStringLiteral("The file manager shows a change at once if it reads the desktop's settings live; "
                                 "nothing is restarted.")));
    // Starts without text and must exist before the first showFailures call, which sets both its
    // text and whether it is visible.
    failure_ = noteLabel(QString());
    failure_->setObjectName(QStringLiteral("fileManagerSwitchFailure"));
    visibility->content().addWidget(failure_);
    column.addWidget(visibility);
    column.addStretch(1);

    bindings_.refresh(model.config.get());
    showFailures(model.showExtensionsFailure.get(), model.showHiddenFailure.get());
    configObserver_ = model.config.subscribe([this](const VantrelConfig& next) { bindings_.refresh(next); });
    // Each failure observer receives one new value and reads the other from the model, since
    // showFailures rebuilds the whole note. If the extensions failure clears while the hidden
    // files one stands, the second message therefore stays.
    extensionsObserver_ = model.showExtensionsFailure.subscribe(
        [this, &model](const Failure& next) { showFailures(next, model.showHiddenFailure.get()); });
    hiddenObserver_ = model.showHiddenFailure.subscribe(
        [this, &model](const Failure& next) { showFailures(model.showExtensionsFailure.get(), next); });
    // Comes after the subscriptions, so that a failure the probe publishes reaches showFailures.
    model.probeFileManagerSwitches();
}

QString FinderPanelView::failureText() const { return failure_->text(); }

void FinderPanelView::showFailures(const Failure& extensions, const Failure& hidden)
{
    QStringList texts;
    const auto show = [&texts](vantrel::design::SettingRow& row,
                               const std::optional<app::FileManagerSwitchFailure>& failure) {
        // Only a failure marked notAvailable disables its row. Another failure appears in the note
        // alone and leaves the switch usable.
        const bool unavailable = failure && failure->notAvailable;
        row.setEnabled(!unavailable);
        // The empty text removes a reason left by an earlier call once the setting is available.
        row.setToolTip(unavailable ? platform::plainToolTip(QString::fromStdString(failure->message)) : QString());
        // Two equal messages are shown once: "A" and "A" give "A", while "A" and "B" give "A B".
        if (failure && !texts.contains(QString::fromStdString(failure->message)))
            texts << QString::fromStdString(failure->message);
    };
    show(*extensionsRow_, extensions);
    show(*hiddenRow_, hidden);
    failure_->setText(texts.join(QLatin1Char(' ')));
    failure_->setVisible(!texts.isEmpty());
}

} // namespace tervalin::settings
