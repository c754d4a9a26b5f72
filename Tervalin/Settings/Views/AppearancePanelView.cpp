// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/AppearancePanelView.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/ConfigBinding.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/PanelLabels.h"
#include "Tervalin/Settings/Views/SegmentedPicker.h"
#include "Tervalin/Settings/Views/SettingsColors.h"
#include "Tervalin/Settings/Views/SymbolIcon.h"

#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/SettingRow.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace tervalin::settings {

using vantrel::core::VantrelAccent;
using vantrel::core::VantrelConfig;
using vantrel::core::VantrelSoundSet;
using vantrel::design::SettingRow;

namespace {

// Builds the Appearance panel and keeps its controls in step with the model's configuration. The
// accent swatches are handled by hand: a click writes a changed copy to the model, and
// showConfiguration() marks the matching swatch by its position in a table. The sound controls go
// through the shared bindings, which the same method refreshes first. The preview and settings
// buttons call the model directly and hold no state.
struct AccentSwatch {
    VantrelAccent accent;
    const char* tooltip;
};

// The position in this table links an accent to its button: the constructor makes the swatches in
// this order, and showConfiguration() compares swatch i with entry i. Reordering the entries is
// harmless as long as both keep using the same table.
constexpr std::array<AccentSwatch, 4> accentSwatches{{{VantrelAccent::vantrelBlue, "Tervalin Blue"},
                                                      {VantrelAccent::graphite, "Graphite"},
                                                      {VantrelAccent::green, "Green"},
                                                      {VantrelAccent::amber, "Amber"}}};

// Maps a segment's index to its sound set, so the order must match the picker's labels: index 0 is
// "Windows Soft", index 1 is "Minimal". The reverse mapping is written out separately in the
// picker's reader and has to change with it.
constexpr std::array<VantrelSoundSet, 2> soundSets{VantrelSoundSet::windowsSoft, VantrelSoundSet::minimal};

// A 30-point circle of the accent's colour; the chosen one is outlined
// firmly, the others faintly.
class Swatch : public QAbstractButton {
public:
    explicit Swatch(QColor color) : color_(std::move(color))
    {
        // Checkable so that the button itself holds the chosen state paintEvent() reads. There is
        // no exclusive group: showConfiguration() unchecks the swatch chosen before.
        setCheckable(true);
        setFixedSize(30, 30);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Looked up at every paint, so the outline takes the appearance in force then; the fill
        // colour stays as given at construction.
        const auto appearance = vantrel::design::appearanceOf(*this);
        QColor stroke = vantrel::design::semanticColor(
            isChecked() ? vantrel::design::SemanticStyle::primary : vantrel::design::SemanticStyle::secondary,
            appearance);
        stroke.setAlphaF(isChecked() ? 0.8f : 0.22f);
        const qreal width = isChecked() ? 2 : 0.8;
        painter.setPen(QPen(stroke, width));
        painter.setBrush(color_);
        // A pen is centred on the path it draws, so the circle is inset by half the pen's width to
        // keep the outline from being clipped. Checked, the width is 2 and the inset 1: a 28-wide
        // path whose outer edge just reaches the 30-wide widget. Unchecked, 0.8 gives an inset of
        // 0.4 and a path 29.2 wide.
        painter.drawEllipse(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2));
    }

private:
    QColor color_;
};

} // namespace

AppearancePanelView::AppearancePanelView(app::VantrelSettingsModel& model, QWidget* parent)
    : QWidget(parent), bindings_(model)
{
    setObjectName(QStringLiteral("AppearancePanelView"));
    QVBoxLayout& column = PanelFrame::fill(*this, 26, 780).column();
    column.addWidget(new PanelHeader(QStringLiteral("Appearance"),
                                     QStringLiteral("Visual familiarity where the desktop allows it, with "
                                                    "unsupported theming kept out of the way.")));

    auto* accentGroup = new SettingsGroup(QStringLiteral("Accent"));
    auto* swatchBox = new RoundedFill(8, RoundedFill::regularMaterial);
    auto* swatchRow = new QHBoxLayout(swatchBox);
    swatchRow->setContentsMargins(10, 10, 10, 10);
    swatchRow->setSpacing(10);
    for (const AccentSwatch& entry : accentSwatches) {
        auto* swatch = new Swatch(tintColor(accentTint(entry.accent)));
        swatch->setToolTip(QString::fromUtf8(entry.tooltip));
        swatch->setAccessibleName(QString::fromUtf8(entry.tooltip));
        // The accent is copied into the handler, which runs long after the loop is over.
        connect(swatch, &QAbstractButton::clicked, this, [this, accent = entry.accent] {
            // The configuration is read at the click, not when the panel is made, so changes made
            // elsewhere in the meantime survive. The accent is the one field replaced before the
            // whole copy goes back.
            VantrelConfig changed = bindings_.model().config.get();
            changed.appearance.accent = accent;
            bindings_.model().updateConfig(std::move(changed));
        });
        swatchRow->addWidget(swatch);
        swatches_.push_back(swatch);
    }
    swatchRow->addStretch(1);
    accentGroup->content().addWidget(swatchBox);
    column.addWidget(accentGroup);

    auto* sounds = new SettingsGroup(QStringLiteral("Sounds"));
    auto soundsBinding = bindConfig(model, [](VantrelConfig& c) -> bool& { return c.appearance.sounds.enabled; });
    // The reader looks at the configuration handed to refresh(), while the setter goes through
    // bindConfig. Switching on stores the value first and then asks for the sound; switching off
    // just stores it.
    bindings_.addSwitch(sounds->content(), QStringLiteral("Tervalin event sounds"), std::nullopt,
                        QStringLiteral("speaker.wave.2"),
                        [](const VantrelConfig& c) { return c.appearance.sounds.enabled; },
                        [&model, set = soundsBinding.set](bool on) {
                            set(on);
                            // Turning them on lets the user hear the set at once.
                            if (on)
                                model.playFeedbackSound(app::FeedbackSound::ready, false, false);
                        });
    auto setBinding = bindConfig(model, [](VantrelConfig& c) -> VantrelSoundSet& { return c.appearance.sounds.set; });
    auto* soundSet = new SegmentedPicker(QStringLiteral("Sound set"),
                                         {QStringLiteral("Windows Soft"), QStringLiteral("Minimal")}, 220);
    // at() checks the range: an index of -1 would become a huge std::size_t and throw instead of
    // reading outside the array.
    soundSet->onChosen([set = setBinding.set](int index) { set(soundSets.at(static_cast<std::size_t>(index))); });
    // This picker sits directly in the group rather than in a SettingRow, so addPicker() does not
    // fit and its reader is registered here. Without it the selection would not follow the
    // configuration. A set other than minimal selects index 0.
    bindings_.follow([soundSet](const VantrelConfig& c) {
        soundSet->setSelectedIndex(c.appearance.sounds.set == VantrelSoundSet::minimal ? 1 : 0);
    });
    sounds->content().addWidget(soundSet, 0, Qt::AlignLeft);
    // The sample of the set: the sound Windows mode greets the user with.
    preview_ = symbolButton(QStringLiteral("Preview"), QStringLiteral("play.fill"));
    connect(preview_, &QPushButton::clicked, this,
            [&model] { model.playFeedbackSound(app::FeedbackSound::ready, false, false); });
    sounds->content().addWidget(preview_, 0, Qt::AlignLeft);
    column.addWidget(sounds);

    auto* cursor = new SettingsGroup(QStringLiteral("Cursor"));
    openSettings_ = symbolButton(QStringLiteral("Open Settings"), QStringLiteral("arrow.up.forward.app"));
    connect(openSettings_, &QPushButton::clicked, this, [&model] { model.openAccessibilitySettings(); });
    cursor->content().addWidget(new SettingRow(QStringLiteral("Pointer accessibility"), std::nullopt,
                                               QStringLiteral("cursorarrow.rays"), openSettings_));
    cursor->content().addWidget(noteLabel(QStringLiteral(
        "The desktop owns the cursor theme. Tervalin links to the supported pointer size and contrast controls "
        "instead of faking a cursor set.")));
    column.addWidget(cursor);

    auto* controls = new SettingsGroup(QStringLiteral("Window controls"));
    // A SettingRow takes a single trailing widget, so the check mark and its text share this
    // container. Its margins are zero to add no space of their own.
    auto* native = new QWidget;
    auto* nativeRow = new QHBoxLayout(native);
    nativeRow->setContentsMargins(0, 0, 0, 0);
    nativeRow->setSpacing(4);
    const QColor success = settingsColors().success;
    nativeRow->addWidget(new platform::SymbolView(QStringLiteral("checkmark.circle.fill"), 11, success));
    auto* nativeText = new vantrel::design::DesignLabel(
        QStringLiteral("Native"), vantrel::design::FontToken{11, vantrel::design::FontWeight::semibold},
        vantrel::design::DesignColor::fixedColor(vantrel::design::VantrelDesignToken::Color::success));
    nativeRow->addWidget(nativeText);
    controls->content().addWidget(
        new SettingRow(QStringLiteral("Native window buttons"), std::nullopt, QStringLiteral("macwindow"), native));
    controls->content().addWidget(noteLabel(
        QStringLiteral("The window manager draws every window's buttons, on the side its own settings or theme "
                       "choose.")));
    column.addWidget(controls);
    column.addStretch(1);

    // Comes after the swatches and bindings are made, since it walks both; the subscription then
    // repeats it for later configurations.
    showConfiguration(model.config.get());
    configObserver_ = model.config.subscribe([this](const VantrelConfig& next) { showConfiguration(next); });
}

// Passes the configuration on to the bound controls, then checks the swatch whose accent equals
// the configured one and unchecks the others. If no table entry matched, no swatch would be
// checked.
void AppearancePanelView::showConfiguration(const VantrelConfig& configuration)
{
    bindings_.refresh(configuration);
    for (std::size_t index = 0; index < swatches_.size(); ++index) {
        // setChecked() does not emit clicked, so showing a configuration cannot write it back to
        // the model.
        swatches_[index]->setChecked(accentSwatches.at(index).accent == configuration.appearance.accent);
        // setChecked() repaints just when the state changes; this schedules a repaint in either
        // case, and Qt merges repeated requests.
        swatches_[index]->update();
    }
}

} // namespace tervalin::settings
