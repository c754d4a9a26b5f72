#include "Tervalin/Settings/Views/AltTabPanelView.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/AltTabPanelRules.h"
#include "Tervalin/Settings/ConfigBinding.h"
#include "Tervalin/Settings/Views/FieldSwitch.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/PanelTitleRow.h"

#include "VantrelDesign/SettingRow.h"

#include <QVBoxLayout>

namespace tervalin::settings {

using vantrel::core::VantrelConfig;

namespace {

// A picker row over one enumeration field of the Alt-Tab section.
template <typename Segments, typename Field>
vantrel::design::SettingRow* addAltTabPicker(ConfigRows& rows, QVBoxLayout& column, const QString& title,
                                             const QString& subtitle, const QString& symbol, const Segments& segments,
                                             int width, Field field)
{
    auto binding = bindConfig(rows.model(), [field](VantrelConfig& c) -> auto& { return field(c.altTab); });
    return rows.addPicker(
        column, title, subtitle, symbol, segmentLabels(segments), width,
        [field, &segments](const VantrelConfig& c) { return segmentIndex(segments, field(c.altTab)); },
        [set = binding.set, &segments](int index) { set(segments.at(static_cast<std::size_t>(index)).value); });
}

} // namespace

AltTabPanelView::AltTabPanelView(app::VantrelSettingsModel& model, QWidget* parent)
    : QWidget(parent), bindings_(model)
{
    setObjectName(QStringLiteral("AltTabPanelView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new PanelFrame(28, 820, this);
    outer->addWidget(frame);
    QVBoxLayout& column = frame->column();

    titleRow_ = new PanelTitleRow(QStringLiteral("Alt-Tab"), QStringLiteral("Try Alt-Tab"), QStringLiteral("play.fill"),
                                  [&model] { model.tryAltTabSwitcher(); });
    column.addWidget(titleRow_);

    rows_.push_back(addFieldSwitch(
        bindings_, column, &vantrel::core::VantrelConfig::altTab, QStringLiteral("Enable Alt-Tab"),
        QStringLiteral("Capture Alt+Tab while Windows Mode is on."), QStringLiteral("switch.2"),
        [](auto& a) -> auto& { return a.enabled; }));
    rows_.push_back(addAltTabPicker(
        bindings_, column, QStringLiteral("Switcher style"),
        QStringLiteral("Use the Tervalin switcher, or hand Alt-Tab to the desktop's own window overview."),
        QStringLiteral("rectangle.on.rectangle.angled"), altTabStyleSegments, 360,
        [](auto& a) -> auto& { return a.style; }));
    rows_.push_back(addAltTabPicker(
        bindings_, column, QStringLiteral("Scope"),
        QStringLiteral("The first M3 slice enumerates visible windows and minimized AX windows."),
        QStringLiteral("rectangle.3.group"), altTabScopeSegments, 330, [](auto& a) -> auto& { return a.scope; }));
    rows_.push_back(addAltTabPicker(bindings_, column, QStringLiteral("Order"),
                                    QStringLiteral("MRU is the default Windows-style model."),
                                    QStringLiteral("arrow.up.arrow.down"), altTabOrderSegments, 230,
                                    [](auto& a) -> auto& { return a.order; }));
    rows_.push_back(addFieldSwitch(
        bindings_, column, &vantrel::core::VantrelConfig::altTab, QStringLiteral("Include minimized windows"),
        std::nullopt, QStringLiteral("dock.rectangle"), [](auto& a) -> auto& { return a.includeMinimized; }));
    rows_.push_back(addFieldSwitch(
        bindings_, column, &vantrel::core::VantrelConfig::altTab, QStringLiteral("Capture Super+Tab"),
        QStringLiteral("Off by default: Super+Tab stays the desktop's own."), QStringLiteral("command"),
        [](auto& a) -> auto& { return a.captureCmdTab; }));
    rows_.push_back(addAltTabPicker(bindings_, column, QStringLiteral("Thumbnail quality"),
                                    QStringLiteral("Higher quality captures larger previews."), QStringLiteral("photo"),
                                    altTabQualitySegments, 260,
                                    [](auto& a) -> auto& { return a.thumbnailQuality; }));
    column.addStretch(1);

    show(model.config.get());
    configObserver_ = model.config.subscribe([this](const VantrelConfig& next) { show(next); });
}

void AltTabPanelView::show(const VantrelConfig& configuration)
{
    bindings_.refresh(configuration);
    const bool switcherRows = altTabSwitcherRowsEnabled(configuration.altTab.style);
    for (std::size_t index = 2; index < rows_.size(); ++index)
        rows_[index]->setEnabled(switcherRows);
}

} // namespace tervalin::settings
