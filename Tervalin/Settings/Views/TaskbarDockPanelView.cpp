// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/TaskbarDockPanelView.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/ConfigBinding.h"
#include "Tervalin/Settings/TaskbarSettingsRules.h"
#include "Tervalin/Settings/Views/FieldPicker.h"
#include "Tervalin/Settings/Views/SliderWithValue.h"
#include "Tervalin/Settings/Views/SymbolIcon.h"
#include "Tervalin/Settings/Views/TaskbarBehaviorCard.h"
#include "Tervalin/Settings/Views/TaskbarSwitchRows.h"
#include "Tervalin/Taskbar/TaskbarModel.h"

#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/SettingRow.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace tervalin::settings {

using vantrel::core::RGBAColor;
using vantrel::core::VantrelConfig;
using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;
using vantrel::design::SettingRow;

namespace {

// Builds the Taskbar page from setting rows whose data takes two paths. Functions handed to
// bindings_.follow() take a configuration and set the controls from it. In the other direction a
// control's handler changes one field in a copy of the configuration and gives the copy to the
// model, or stores through a setter from bindConfig(). Display and edge take the path through
// storeHidingPreview(). The colour wells keep their colour in a property, from which the dialog
// starts.
QColor qcolor(const RGBAColor& color)
{
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.opacity));
}

// The picked colour's sRGB components; a colour given in another model is
// converted first.
RGBAColor rgbaColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

// A swatch that opens the toolkit's colour dialog, without opacity.
QPushButton* colorWell(const QString& name)
{
    auto* well = new QPushButton;
    well->setObjectName(name);
    well->setAccessibleName(QString());
    well->setFixedSize(44, 24);
    return well;
}

void paintWell(QPushButton& well, const RGBAColor& color)
{
    // HexRgb leaves out the opacity, so the swatch is drawn opaque: red 1, green 0.5 and blue 0
    // give #ff8000.
    well.setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid palette(mid); border-radius: 5px; }")
                           .arg(qcolor(color).name(QColor::HexRgb)));
    // Keeps the colour with its opacity for the click handler in makeColorRow(), so it must be set
    // together with the style.
    well.setProperty("color", qcolor(color));
}

} // namespace

// The taskbar may be null; the page is still built and its settings can still be stored. Rows
// appear in the order they are added to the column, so moving a block here moves its row on the
// page.
TaskbarDockPanelView::TaskbarDockPanelView(app::VantrelSettingsModel& model, app::TaskbarModel* taskbar, QWidget* parent)
    : TaskbarPageView(model, taskbar, parent)
{
    setObjectName(QStringLiteral("TaskbarDockPanelView"));
    QVBoxLayout& column = this->column();

    // Header: title over subtitle, Refresh at the far end.
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = new DesignLabel(QStringLiteral("Taskbar"), FontToken{28, FontWeight::semibold},
                                  DesignColor::semantic(SemanticStyle::primary));
    title->setObjectName(QStringLiteral("panelTitle"));
    titles->addWidget(title);
    auto* subtitle = new DesignLabel(
        QStringLiteral("Pinned apps, open windows, previews, and a taskbar on your preferred screen edge."), FontToken{11},
        DesignColor::semantic(SemanticStyle::secondary));
    // On one line where the page has room, wrapped in a narrow window
    // rather than widen the page.
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    QPushButton* refresh = symbolButton(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"));
    refresh->setObjectName(QStringLiteral("panelTitleButton"));
    // The pointer is captured by copy, so a taskbar given here must outlive the button. Without
    // one the click does nothing.
    connect(refresh, &QPushButton::clicked, this, [taskbar] {
        if (taskbar)
            taskbar->windowList().refreshWindows();
    });
    header->addWidget(refresh);
    column.addLayout(header);

    addEnableTaskbarRow(bindings_, column, taskbar);

    // Display and edge move the strip: any preview goes first.
    displayMode_ = new QComboBox;
    displayMode_->setObjectName(QStringLiteral("displayModePicker"));
    displayMode_->setAccessibleName(QStringLiteral("Show taskbar on"));
    displayMode_->setFixedWidth(190);
    for (const QString& label : segmentLabels(taskbarDisplayModeOptions))
        displayMode_->addItem(label);
    // QComboBox emits activated for the user's choice and not for setCurrentIndex(), so showing a
    // stored mode does not store it again. The item's index is used as the index into
    // taskbarDisplayModeOptions, so the items must stay in the order of the options.
    connect(displayMode_, &QComboBox::activated, this, [this](int index) {
        const auto mode = taskbarDisplayModeOptions.at(static_cast<std::size_t>(index)).value;
        storeHidingPreview([mode](VantrelConfig& c) { c.taskbar.displayMode = mode; });
    });
    column.addWidget(new SettingRow(QStringLiteral("Show taskbar on"),
                                    QStringLiteral("Keep the bar on your main display, or show it on every display. It "
                                                   "stays put when the pointer moves."),
                                    QStringLiteral("display.2"), displayMode_));
    bindings_.follow([this](const VantrelConfig& c) {
        const QSignalBlocker quiet(displayMode_);
        displayMode_->setCurrentIndex(segmentIndex(taskbarDisplayModeOptions, c.taskbar.displayMode));
    });
    addSegmentPicker(bindings_, column, QStringLiteral("Taskbar position"),
                     QStringLiteral("Place the bar along the bottom or vertically on the left or right edge of each "
                                    "selected display."),
                     QStringLiteral("rectangle.leadinghalf.inset.filled"), taskbarPositionSegments, 280,
                     [](const VantrelConfig& c) { return c.taskbar.position; },
                     [this](vantrel::core::TaskbarPosition position) {
                         storeHidingPreview([position](VantrelConfig& c) { c.taskbar.position = position; });
                     });
    // The accessor takes auto& and returns a reference, so the same one fits a const configuration
    // for reading and a changeable one for writing.
    addFieldPicker(bindings_, column, QStringLiteral("Taskbar color"),
                   QStringLiteral("Keep it clear glass, tint the glass a color, or give it a horizontal gradient."),
                   QStringLiteral("paintpalette"), taskbarTintSegments, 240,
                   [](auto& c) -> auto& { return c.taskbar.tint; });

    // Both rows are made once and stay in the column; the function that follows the configuration
    // below only shows and hides them.
    colorRow_ = makeColorRow(false);
    gradientRow_ = makeColorRow(true);
    column.addWidget(colorRow_);
    column.addWidget(gradientRow_);

    // Strength: stored clamped to 0...1, the slider's own range narrower.
    strength_ = new SliderWithValue(QStringLiteral("Tint strength"),
                                    static_cast<int>(std::lround(tintStrengthSliderMinimum * strengthSliderScale)),
                                    static_cast<int>(std::lround(tintStrengthSliderMaximum * strengthSliderScale)),
                                    {.sliderWidth = 200, .valueWidth = 40});
    strength_->slider().setObjectName(QStringLiteral("tintStrengthSlider"));
    strength_->value().setObjectName(QStringLiteral("tintStrengthPercent"));
    // display() blocks the slider's signals, so showing a stored strength does not come back here.
    // Positions are whole numbers, and dividing by strengthSliderScale as a double keeps the
    // fraction.
    connect(&strength_->slider(), &QSlider::valueChanged, this,
            [store = bindConfig(model, [](VantrelConfig& c) -> auto& { return c.taskbar.tintStrength; }).set](int position) {
                store(tintStrengthFromSlider(double(position) / strengthSliderScale));
            });
    strengthRow_ = new SettingRow(QStringLiteral("Tint strength"), QStringLiteral("How strongly the color shows over the glass."),
                                  QStringLiteral("dial.medium"), strength_);
    column.addWidget(strengthRow_);
    bindings_.follow([this](const VantrelConfig& c) {
        const TintColorRow tint = tintColorRow(c.taskbar.tint);
        // The two conditions exclude each other, so at most one colour row shows. When the tint
        // has no colour to choose, both are hidden and the strength goes with them.
        colorRow_->setVisible(tint.shown && !tint.showsSecondColor);
        gradientRow_->setVisible(tint.shown && tint.showsSecondColor);
        strengthRow_->setVisible(tint.shown);
        // The slider stops at its end for a stored strength outside its range, while the text is
        // made from the stored value itself.
        strength_->display(static_cast<int>(std::lround(c.taskbar.tintStrength * strengthSliderScale)),
                           QString::fromStdString(tintStrengthPercentText(c.taskbar.tintStrength)));
    });

    column.addWidget(new TaskbarBehaviorCard);
    addPanelDivider(column);
    addTaskbarBehaviourRows(bindings_, column, taskbar);

    finish(QStringLiteral("No pinned apps yet. Right-click any running app on the taskbar to pin it."), 0);
}

// Makes the row for one kind of tint: a single well, or two with an arrow between them for the
// gradient. The first well of both rows edits tintColor and has the same object name, so a search
// for it should start from the row.
QWidget* TaskbarDockPanelView::makeColorRow(bool gradient)
{
    // Asks for the texts of the tint this row stands for, not of the one now stored, so they are
    // right while the row is still hidden.
    const TintColorRow texts = tintColorRow(gradient ? vantrel::core::TaskbarTint::gradient : vantrel::core::TaskbarTint::color);
    auto* wells = new QWidget;
    auto* line = new QHBoxLayout(wells);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    const auto addWell = [this, line](bool second) {
        QPushButton* well = colorWell(second ? QStringLiteral("tintColor2Well") : QStringLiteral("tintColorWell"));
        // The well and the flag are captured by copy because the handler runs long after addWell
        // and this method have returned.
        connect(well, &QPushButton::clicked, this, [this, well, second] {
            // getColor() returns when the dialog closes, with an invalid colour if the user
            // cancelled; the configuration then stays as it was.
            const QColor chosen = QColorDialog::getColor(well->property("color").value<QColor>(), this);
            if (chosen.isValid())
                chooseColor(second, chosen);
        });
        // The function keeps the well's pointer, so the well must live as long as bindings_ may
        // call it.
        bindings_.follow([well, second](const VantrelConfig& c) {
            paintWell(*well, second ? c.taskbar.tintColor2 : c.taskbar.tintColor);
        });
        line->addWidget(well);
    };
    addWell(false);
    if (gradient) {
        auto* arrow = new platform::SymbolView(QStringLiteral("arrow.right"), 11, palette().color(QPalette::PlaceholderText));
        arrow->setObjectName(QStringLiteral("gradientArrow"));
        line->addWidget(arrow);
        addWell(true);
    }
    auto* row = new SettingRow(platform::toQString(texts.title), platform::toQString(texts.subtitle),
                               QStringLiteral("drop.halffull"), wells);
    row->setObjectName(gradient ? QStringLiteral("gradientColorsRow") : QStringLiteral("glassColorRow"));
    return row;
}

void TaskbarDockPanelView::chooseColor(bool second, const QColor& color)
{
    // The configuration is read here, after the dialog has closed, so changes made to other
    // settings while it was open are kept. Reading it before the dialog would write the old values
    // back.
    VantrelConfig changed = model_.config.get();
    (second ? changed.taskbar.tintColor2 : changed.taskbar.tintColor) = rgbaColor(color);
    model_.updateConfig(std::move(changed));
}

// Edits a copy, hides the preview and only then hands the copy to the model, so the preview is
// gone before the strip can move. Choosing the left edge, for example, sets the position in the
// copy, hides the preview and then stores it. Without a taskbar just the hiding is skipped. An
// empty function throws when called, before anything is hidden or stored.
void TaskbarDockPanelView::storeHidingPreview(const std::function<void(VantrelConfig&)>& change)
{
    VantrelConfig changed = model_.config.get();
    change(changed);
    if (taskbar_)
        taskbar_->previews().hideTaskbarPreview();
    model_.updateConfig(std::move(changed));
}

} // namespace tervalin::settings
