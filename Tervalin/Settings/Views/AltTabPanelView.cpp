// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/AltTabPanelView.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/AltTabPanelRules.h"
#include "Tervalin/Settings/ConfigBinding.h"
#include "Tervalin/Settings/Views/FieldPicker.h"
#include "Tervalin/Settings/Views/FieldSwitch.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/PanelTitleRow.h"

#include "VantrelDesign/SettingRow.h"

#include <QVBoxLayout>

namespace tervalin::settings {

using vantrel::core::VantrelConfig;

// Builds the Alt-Tab panel as a column of settings rows tied to the model's configuration, then
// keeps them in step with it. Values reach the controls through show(), called once at the end of
// the constructor and again from the subscription for every configuration delivered there. It
// refreshes the bound rows, then enables or disables the switcher's own choices according to the
// style. Because show() picks those rows by their position in rows_, the order of the push_back
// calls matters.
AltTabPanelView::AltTabPanelView(app::VantrelSettingsModel& model, QWidget* parent)
    : QWidget(parent), bindings_(model)
{
    setObjectName(QStringLiteral("AltTabPanelView"));
    QVBoxLayout& column = PanelFrame::fill(*this, 28, 820).column();

    titleRow_ = new PanelTitleRow(QStringLiteral("Alt-Tab"), QStringLiteral("Try Alt-Tab"), QStringLiteral("play.fill"),
                                  [&model] { model.tryAltTabSwitcher(); });
    column.addWidget(titleRow_);

    rows_.push_back(addFieldSwitch(
        bindings_, column, &vantrel::core::VantrelConfig::altTab, QStringLiteral("Enable Alt-Tab"),
        QStringLiteral("Capture Alt+Tab while Windows Mode is on."), QStringLiteral("switch.2"),
        [](auto& a) -> auto& { return a.enabled; }));
    // The picker's accessor starts from the whole configuration, while the switches name the
    // altTab section by member pointer and their accessor starts inside it. This row must stay at
    // index 1, since show() leaves the first two rows usable.
    rows_.push_back(addFieldPicker(
        bindings_, column, QStringLiteral("Switcher style"),
        QStringLiteral("Use the Tervalin switcher; with Overview or App windows, Alt+Tab stays the desktop's own."),
        QStringLiteral("rectangle.on.rectangle.angled"), altTabStyleSegments, 360,
        [](auto& c) -> auto& { return c.altTab.style; }));
    rows_.push_back(addFieldPicker(
        bindings_, column, QStringLiteral("Scope"),
        QStringLiteral("Which windows the switcher lists: those of every workspace, of the current one, or of the "
                       "display where the front window is."),
        QStringLiteral("rectangle.3.group"), altTabScopeSegments, 330, [](auto& c) -> auto& { return c.altTab.scope; }));
    rows_.push_back(addFieldPicker(bindings_, column, QStringLiteral("Order"),
                                    QStringLiteral("MRU is the default Windows-style model."),
                                    QStringLiteral("arrow.up.arrow.down"), altTabOrderSegments, 230,
                                    [](auto& c) -> auto& { return c.altTab.order; }));
    rows_.push_back(addFieldSwitch(
        bindings_, column, &vantrel::core::VantrelConfig::altTab, QStringLiteral("Include minimized windows"),
        std::nullopt, QStringLiteral("dock.rectangle"), [](auto& a) -> auto& { return a.includeMinimized; }));
    rows_.push_back(addFieldSwitch(
        bindings_, column, &vantrel::core::VantrelConfig::altTab, QStringLiteral("Capture Super+Tab"),
        QStringLiteral("Off by default: Super+Tab stays the desktop's own."), QStringLiteral("command"),
        [](auto& a) -> auto& { return a.captureCmdTab; }));
    rows_.push_back(addFieldPicker(bindings_, column, QStringLiteral("Thumbnail quality"),
                                    QStringLiteral("Higher quality captures larger previews."), QStringLiteral("photo"),
                                    altTabQualitySegments, 260,
                                    [](auto& c) -> auto& { return c.altTab.thumbnailQuality; }));
    column.addStretch(1);

    // The rows must all exist by now, as this fills them from the current configuration before a
    // later change arrives. The callback captures this; configObserver_ is the last member, so it
    // is destroyed before the rows_ and bindings_ that show() uses.
    show(model.config.get());
    configObserver_ = model.config.subscribe([this](const VantrelConfig& next) { show(next); });
}

void AltTabPanelView::show(const VantrelConfig& configuration)
{
    bindings_.refresh(configuration);
    // The style alone decides here: turning Alt-Tab off does not grey out the other rows.
    const bool switcherRows = altTabSwitcherRowsEnabled(configuration.altTab.style);
    // Indexes 0 and 1, the main switch and the style, are skipped so that the user can still pick
    // another style. With the seven rows built above, 2 to 6 follow the style. A disabled row
    // keeps showing its configured value.
    for (std::size_t index = 2; index < rows_.size(); ++index)
        rows_[index]->setEnabled(switcherRows);
}

} // namespace tervalin::settings
