// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/WindowsPanelView.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/ConfigBinding.h"
#include "Tervalin/Settings/TaskbarSettingsRules.h"
#include "Tervalin/Settings/Views/FieldSwitch.h"
#include "Tervalin/Settings/Views/PanelLabels.h"
#include "Tervalin/Settings/Views/PanelTitleRow.h"
#include "Tervalin/Settings/Views/SliderWithValue.h"
#include "Tervalin/Settings/Views/SnapLayoutPreview.h"
#include "Tervalin/Settings/Views/TaskbarSwitchRows.h"
#include "Tervalin/Taskbar/TaskbarModel.h"

#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/SettingRow.h"

#include <QSlider>
#include <QVBoxLayout>

namespace tervalin::settings {

using vantrel::core::VantrelConfig;
using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;

// Builds the page for window snapping and the taskbar from top to bottom. Switches and the gap
// slider write straight to the configuration, and what they show comes back through bindings_,
// which the base class refreshes on each change. The base class makes the column before this body
// runs, and finish has to come last, after the rows are added and bound. Without a taskbar model
// the taskbar rows still store their settings, but the refresh button does nothing.
WindowsPanelView::WindowsPanelView(app::VantrelSettingsModel& model, app::TaskbarModel* taskbar, QWidget* parent)
    : TaskbarPageView(model, taskbar, parent)
{
    setObjectName(QStringLiteral("WindowsPanelView"));
    QVBoxLayout& column = this->column();

    titleRow_ = new PanelTitleRow(QStringLiteral("Windows"), QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"),
                                  [taskbar] {
                                      // The pointer is captured as it was when the page was built,
                                      // so a page made without a taskbar model keeps an idle
                                      // button.
                                      if (taskbar)
                                          taskbar->windowList().refreshWindows();
                                  });
    column.addWidget(titleRow_);

    addPanelHeading(column, QStringLiteral("Snapping"), 2);
    auto* explanation = noteLabel(
        QStringLiteral("Dragging a window to a screen edge tiles it — the window manager handles that natively. Tervalin "
                       "adds the parts it doesn't: keyboard snapping, Snap Assist, Snap Layouts, thirds, and an adjustable gap."));
    explanation->setObjectName(QStringLiteral("snappingExplanation"));
    column.addWidget(explanation);
    // Starts from the stored snapping settings; the follow callback further down keeps it current.
    preview_ = new SnapLayoutPreview(model.config.get().snapping);
    column.addWidget(preview_);

    // The six snapping rows name their section with a member pointer, so each lambda receives the
    // snapping settings rather than the whole configuration, as the taskbar rows do.
    addFieldSwitch(
        bindings_, column, &vantrel::core::VantrelConfig::snapping, QStringLiteral("Edge snap"),
        QStringLiteral("Win-Left or Win-Right tiles the window to a screen half."),
        QStringLiteral("rectangle.lefthalf.inset.filled"), [](auto& s) -> auto& { return s.edgeSnap; });
    addFieldSwitch(
        bindings_, column, &vantrel::core::VantrelConfig::snapping, QStringLiteral("Corner snap"),
        QStringLiteral("Adds quarter zones to keyboard snapping and Snap Layouts."), QStringLiteral("square.split.2x2"),
        [](auto& s) -> auto& { return s.cornerSnap; });
    addFieldSwitch(
        bindings_, column, &vantrel::core::VantrelConfig::snapping, QStringLiteral("Top-edge maximize"),
        QStringLiteral("Win-Up fills the visible desktop."), QStringLiteral("arrow.up.to.line.compact"),
        [](auto& s) -> auto& { return s.dragTopMaximize; });
    addFieldSwitch(
        bindings_, column, &vantrel::core::VantrelConfig::snapping, QStringLiteral("Snap Assist"),
        QStringLiteral("Offer the opposite side after a half snap."), QStringLiteral("rectangle.2.swap"),
        [](auto& s) -> auto& { return s.snapAssist; });
    addFieldSwitch(
        bindings_, column, &vantrel::core::VantrelConfig::snapping, QStringLiteral("Snap Layouts"),
        QStringLiteral("Show layout choices from the maximize affordance."), QStringLiteral("rectangle.grid.3x2"),
        [](auto& s) -> auto& { return s.snapLayouts; });
    addFieldSwitch(
        bindings_, column, &vantrel::core::VantrelConfig::snapping, QStringLiteral("Cross-display move"),
        QStringLiteral("Allow Win-Shift-arrow to move windows across displays."),
        QStringLiteral("rectangle.connected.to.line.below"), [](auto& s) -> auto& { return s.crossDisplayMove; });

    // The gap: whole points, the number beside the slider always the stored
    // value.
    gap_ = new SliderWithValue(QStringLiteral("Gap"), 0, static_cast<int>(snapGapSliderMaximum),
                               {.sliderWidth = 210, .valueWidth = 28, .valueFont = FontToken{11, FontWeight::semibold},
                                .spacing = 12});
    gap_->slider().setObjectName(QStringLiteral("gapSlider"));
    // Both steps are one point, so the arrow keys, the page keys and a click in the groove move
    // the gap by whole points; Qt's default page step of 10 would jump much further.
    gap_->slider().setSingleStep(1);
    gap_->slider().setPageStep(1);
    gap_->value().setObjectName(QStringLiteral("gapValue"));
    // Each move of the slider is stored at once. The number and the preview are not set here: they
    // change when the new configuration reaches the follow callback below. The setter is made once
    // and kept in the lambda.
    connect(&gap_->slider(), &QSlider::valueChanged, this,
            [store = bindConfig(model, [](VantrelConfig& c) -> auto& { return c.snapping.gap; }).set](int position) {
                store(snapGapFromSlider(position));
            });
    column.addWidget(new vantrel::design::SettingRow(QStringLiteral("Gap"),
                                                     QStringLiteral("Adds a small breathing space around snapped windows."),
                                                     QStringLiteral("rectangle.inset.filled"), gap_));
    bindings_.follow([this](const VantrelConfig& c) {
        // The slider gets the gap limited to 0 to 32, while the text shows it as stored: a gap of
        // 40 puts the slider at 32 beside "40", and one of -3 puts it at 0 beside "-3". Limiting
        // comes before the cast to int, so a very large stored number cannot overflow. The limits
        // are written out here, so a change to the slider's range has to be carried over.
        gap_->display(static_cast<int>(std::clamp<std::int64_t>(c.snapping.gap, 0, 32)),
                      QString::number(static_cast<long long>(c.snapping.gap)));
        // Passes the whole snapping section, so the preview follows the switches above as well as
        // the gap.
        preview_->setConfig(c.snapping);
    });

    addPanelDivider(column);
    addPanelHeading(column, QStringLiteral("Taskbar"));
    addEnableTaskbarRow(bindings_, column, taskbar);
    addPanelDivider(column);
    addTaskbarBehaviourRows(bindings_, column, taskbar);

    // Ends the column with a stretch and does the first refresh, so a row added after this would
    // land below the stretch and miss that refresh.
    finish(QStringLiteral("No pinned apps yet."), 6);
}

} // namespace tervalin::settings
