// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/LauncherPanelView.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/LauncherPanelApps.h"
#include "Tervalin/Settings/Views/FieldSwitch.h"
#include "Tervalin/Settings/Views/KeyChordSlot.h"
#include "Tervalin/Settings/Views/LauncherTriggerCaptureSheet.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/PanelTitleRow.h"

#include "Platform/UI/SymbolView.h"
#include "VantrelCore/Input/KeyDisplayText.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/SettingRow.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tervalin::settings {

using vantrel::core::VantrelConfig;
using vantrel::design::SettingRow;

// Builds the launcher's settings panel and keeps it in step with the configuration and the
// application catalogue. A changed configuration goes to showConfiguration, which refreshes the
// switches and trigger keys and calls rebuildApps only if something the strips or rows depend on
// differs. A changed catalogue goes straight to rebuildApps, and typing in the search field
// reaches just rebuildRows. environment_ must stay declared before actions_ and bindings_, because
// both are initialised from it.
LauncherPanelView::LauncherPanelView(Environment environment, QWidget* parent)
    : QWidget(parent), environment_(std::move(environment)),
      actions_{environment_.model, environment_.apps, environment_.icon}, bindings_(environment_.model)
{
    setObjectName(QStringLiteral("LauncherPanelView"));
    app::VantrelSettingsModel& model = environment_.model;
    QVBoxLayout& column = PanelFrame::fill(*this, 28, 860).column();
    titleRow_ = new PanelTitleRow(QStringLiteral("Launcher"), QStringLiteral("Refresh"),
                                  QStringLiteral("arrow.clockwise"), [this] { environment_.apps.refresh(); });
    column.addWidget(titleRow_);

    auto* triggerControls = new QWidget;
    auto* triggerRow = new QHBoxLayout(triggerControls);
    triggerRow->setContentsMargins(0, 0, 0, 0);
    triggerRow->setSpacing(10);
    trigger_ = new KeyChordSlot;
    changeTrigger_ = new QPushButton(QStringLiteral("Change"));
    changeTrigger_->setAccessibleName(QStringLiteral("Change trigger"));
    triggerRow->addWidget(trigger_);
    triggerRow->addWidget(changeTrigger_);
    // A click leaves the focus where it was: the trigger pressed right
    // after Save, before the input agent holds it, must not press Change
    // again with its Space.
    changeTrigger_->setFocusPolicy(Qt::TabFocus);
    connect(changeTrigger_, &QPushButton::clicked, this, [this] { showTriggerSheet(); });
    column.addWidget(new SettingRow(QStringLiteral("Trigger"), QStringLiteral("Separate from the desktop's own search."),
                                    QStringLiteral("command"), triggerControls));
    // searchApps is part of ShownApps, so flipping this switch also fills or empties the
    // application rows once the new configuration arrives.
    addFieldSwitch(
        bindings_, column, &vantrel::core::VantrelConfig::launcher, QStringLiteral("Search apps"), std::nullopt,
        QStringLiteral("app.badge"), [](auto& l) -> auto& { return l.searchApps; });
    addFieldSwitch(
        bindings_, column, &vantrel::core::VantrelConfig::launcher, QStringLiteral("Search settings"), std::nullopt,
        QStringLiteral("gearshape"), [](auto& l) -> auto& { return l.searchSettings; });
    addFieldSwitch(
        bindings_, column, &vantrel::core::VantrelConfig::launcher, QStringLiteral("Search files"),
        QStringLiteral("Uses the desktop's file index when there is one, else looks through your home "
                       "folder as you type; nothing is indexed in the background."),
        QStringLiteral("doc.text.magnifyingglass"), [](auto& l) -> auto& { return l.searchFiles; });
    // showRecents is part of ShownApps too: a flip rebuilds the strips with or without the recent
    // one. The settings and files switches above leave strips and rows alone.
    addFieldSwitch(
        bindings_, column, &vantrel::core::VantrelConfig::launcher, QStringLiteral("Show recents"), std::nullopt,
        QStringLiteral("clock.arrow.circlepath"), [](auto& l) -> auto& { return l.showRecents; });

    // The strips have a layout of their own, so rebuildApps can clear it without touching the rest
    // of the column.
    strips_ = new QVBoxLayout;
    strips_->setSpacing(18);
    column.addLayout(strips_);

    auto* picker = new QVBoxLayout;
    picker->setSpacing(10);
    picker->setContentsMargins(0, 2, 0, 0);
    auto* field = new RoundedFill(8, RoundedFill::regularMaterial);
    field->setFixedHeight(34);
    auto* fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(11, 0, 11, 0);
    fieldRow->setSpacing(8);
    fieldRow->addWidget(new platform::SymbolView(
        QStringLiteral("magnifyingglass"), 13,
        vantrel::design::semanticColor(vantrel::design::SemanticStyle::secondary,
                                       vantrel::design::appearanceOf(*field))));
    search_ = new QLineEdit;
    search_->setFrame(false);
    search_->setPlaceholderText(QStringLiteral("Search apps"));
    search_->setAccessibleName(QStringLiteral("Search apps"));
    fieldRow->addWidget(search_, 1);
    picker->addWidget(field);
    // Kept apart from the search field, which must survive rebuildRows: clearing a layout that
    // held both would take away the field being typed in.
    rows_ = new QVBoxLayout;
    rows_->setSpacing(10);
    picker->addLayout(rows_);
    column.addLayout(picker);
    column.addStretch(1);
    connect(search_, &QLineEdit::textChanged, this, [this] { rebuildRows(environment_.model.config.get()); });

    // Must follow the creation of the trigger slot, the strips, the search field and the rows, as
    // it uses them all. shown_ is still empty and so differs from any value, which makes this
    // first call build the applications.
    showConfiguration(model.config.get());
    configObserver_ = model.config.subscribe([this](const VantrelConfig& next) { showConfiguration(next); });
    // The catalogue is no part of ShownApps, so this skips the comparison and always rebuilds. The
    // value passed in is ignored because rebuildApps reads the catalogue from the model.
    catalogueObserver_ =
        model.launcherApps.subscribe([this](const auto&) { rebuildApps(environment_.model.config.get()); });
}

// Defined here, where LauncherTriggerCaptureSheet is a complete type; the header only declares its
// name.
LauncherPanelView::~LauncherPanelView() = default;

// The result holds copies, so it can be compared with a later configuration. The lists compare
// element by element in order: moving a pin from first to second place counts as a change.
LauncherPanelView::ShownApps LauncherPanelView::shownApps(const VantrelConfig& configuration)
{
    const auto& launcher = configuration.launcher;
    return {launcher.pinned, launcher.recent, launcher.showRecents, launcher.searchApps};
}

void LauncherPanelView::showConfiguration(const VantrelConfig& configuration)
{
    bindings_.refresh(configuration);
    trigger_->setKeys(vantrel::core::triggerDisplayKeys(configuration.launcher));
    // Every change of any setting is published: rebuilding a row per
    // catalogued application for each would hold the window for nothing.
    if (shown_ != shownApps(configuration))
        rebuildApps(configuration);
}

void LauncherPanelView::rebuildApps(const VantrelConfig& configuration)
{
    // Recorded here rather than in showConfiguration, so that a rebuild started by the catalogue
    // also leaves shown_ matching what is on screen.
    shown_ = shownApps(configuration);
    clearLayout(*strips_);
    const std::vector<app::LauncherAppRecord>& catalogue = environment_.model.launcherApps.get();
    // Added even without pins, when the strip hides itself. The recent strip is left out
    // altogether while its switch is off.
    strips_->addWidget(new LauncherAppStrip(QStringLiteral("Pinned"),
                                            catalogueApps(configuration.launcher.pinned, catalogue), actions_));
    if (configuration.launcher.showRecents)
        strips_->addWidget(new LauncherAppStrip(QStringLiteral("Recent"),
                                                catalogueApps(configuration.launcher.recent, catalogue), actions_));
    // The rows carry pin buttons drawn from the same configuration, so they are rebuilt along with
    // the strips.
    rebuildRows(configuration);
}

void LauncherPanelView::rebuildRows(const VantrelConfig& configuration)
{
    // Clearing comes before the test, so switching the application search off removes the rows
    // already there.
    clearLayout(*rows_);
    if (!configuration.launcher.searchApps)
        return;
    // The pinned state comes from the configuration passed in, so that the buttons agree with the
    // strips built from it in the same pass.
    for (const app::LauncherAppRecord& record : environment_.apps.filteredApps(search_->text().toStdString()))
        rows_->addWidget(new LauncherAppRow(record, isPinned(configuration.launcher, record.id), actions_));
}

void LauncherPanelView::showTriggerSheet()
{
    // The slot gets a function that makes the sheet, and the sheet gets a callback that closes it
    // through the same slot. triggerRecording is passed on for the sheet to report with.
    sheet_.open([this] {
        return new LauncherTriggerCaptureSheet(environment_.model, environment_.keyMonitors,
                                               environment_.triggerRecording, [this] { closeSheet(); }, this);
    });
}

void LauncherPanelView::closeSheet() { sheet_.close(); }

QStringList LauncherPanelView::triggerKeys() const { return trigger_->keys(); }

std::vector<LauncherAppStrip*> LauncherPanelView::strips() const
{
    std::vector<LauncherAppStrip*> shown;
    for (int index = 0; index < strips_->count(); ++index)
        if (auto* strip = qobject_cast<LauncherAppStrip*>(strips_->itemAt(index)->widget()))
            if (!strip->isHidden())
                shown.push_back(strip);
    return shown;
}

std::vector<LauncherAppRow*> LauncherPanelView::rows() const
{
    std::vector<LauncherAppRow*> shown;
    // Unlike strips, the rows are not tested for being hidden, since a LauncherAppRow never hides
    // itself; their order is that of the filtered list.
    for (int index = 0; index < rows_->count(); ++index)
        if (auto* row = qobject_cast<LauncherAppRow*>(rows_->itemAt(index)->widget()))
            shown.push_back(row);
    return shown;
}

} // namespace tervalin::settings
