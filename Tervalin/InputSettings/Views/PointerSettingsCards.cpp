// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/Views/PointerSettingsCards.h"

#include "Tervalin/InputSettings/PointerLevelScale.h"
#include "Tervalin/InputSettings/ScrollSupport.h"
#include "Tervalin/InputSettings/Views/PointerPanelParts.h"

#include "Tervalin/Settings/Views/PanelLabels.h"

#include "VantrelDesign/ToggleSwitch.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace tervalin::input_settings {

namespace {

using vantrel::core::ScrollDirection;

// Two exclusive segments; `left` and `right` are set to the made buttons.
QWidget* segmentedPicker(const QString& name, const QString& leftTitle, const QString& rightTitle,
                         QAbstractButton*& left, QAbstractButton*& right, QWidget* parent)
{
    // Neither segment is checked yet; show() checks one when it first puts settings in. A caller
    // may pass a null parent if it then hands the picker to controlRow(), which adopts it.
    auto* picker = new QWidget(parent);
    picker->setObjectName(name);
    picker->setAccessibleName(name);
    auto* row = new QHBoxLayout(picker);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // A QButtonGroup is exclusive by default, so checking one segment unchecks the other. It is no
    // widget and sits in no layout; having the picker as parent ties its life to that of the
    // buttons.
    auto* group = new QButtonGroup(picker);
    for (auto [title, slot] : {std::pair{leftTitle, &left}, std::pair{rightTitle, &right}}) {
        auto* segment = new QPushButton(title, picker);
        segment->setCheckable(true);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(segment);
        row->addWidget(segment);
        *slot = segment;
    }
    return picker;
}

// A slider over 1...10 and the level it shows.
QWidget* levelSliderRow(const QString& name, QSlider*& slider, QLabel*& level, QWidget* parent)
{
    // The slider and its number share this holder, and show() relies on that: it disables the
    // slider's parent to dim the pair without touching the row's label or note.
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    slider = new QSlider(Qt::Horizontal, holder);
    slider->setObjectName(name);
    slider->setAccessibleName(name);
    // A new slider stands at 0, so setting the range moves it to the minimum. No write is
    // connected yet, which keeps that move from reaching the settings.
    slider->setRange(minimumPointerLevel, maximumPointerLevel);
    slider->setSingleStep(1);
    // The default page step of 10 would cross the whole scale in one go: Page Up at 3 would land
    // on 10, where it now gives 4.
    slider->setPageStep(1);
    slider->setFixedWidth(170);
    level = new QLabel(holder);
    level->setObjectName(name + QStringLiteral("Level"));
    // Digits of equal width in a box of fixed width keep the slider from shifting when the level
    // goes from 9 to 10.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(11);
    font.setWeight(QFont::DemiBold);
    level->setFont(font);
    level->setFixedWidth(18);
    level->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(slider);
    row->addWidget(level);
    return holder;
}

// The line under a row's label that says why its control does nothing;
// hidden while the control applies.
QLabel* whyNote(const QString& name, QWidget* label)
{
    QLabel* note = settings::noteLabel({}, label);
    note->setObjectName(name);
    note->setWordWrap(true);
    // It wraps to the width the row has, never widening the page for itself.
    note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    note->hide();
    // The label must already have a layout, because the note is appended to it as its last line.
    label->layout()->addWidget(note);
    return note;
}

// An empty text means there is nothing to explain. A hidden widget takes no space in its layout,
// so the row closes up again.
void showNote(QLabel& note, const std::string& text)
{
    note.setText(QString::fromStdString(text));
    note.setHidden(text.empty());
}

// A padded row: its label on the left, the control on the right; `note`,
// when given, is set to the row's why-line.
QWidget* controlRow(const QString& title, const QString& caption, QWidget* control, QWidget* parent,
                    QLabel** note = nullptr, const QString& noteName = {})
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    QWidget* label = rowLabel(title, caption, row);
    if (note != nullptr)
        *note = whyNote(noteName, label);
    layout->addWidget(label, 1);
    layout->addSpacing(16);
    // Controls are made as call arguments, before the row exists, so they cannot be given it as
    // parent; from here the row owns them.
    control->setParent(row);
    layout->addWidget(control);
    return row;
}

} // namespace

// Builds both cards once, then connects the controls; show() fills them in later. The cards are
// children of the given parent, not of this object, and placing them is left to the caller. Each
// function in writes must be set, since calling an empty std::function throws.
PointerSettingsCards::PointerSettingsCards(PointerCardWrites writes, QWidget* parent) : QObject(parent)
{
    scrollCard_ = materialCard(parent);
    scrollCard_->setObjectName(QStringLiteral("scrollCard"));
    auto* scroll = new QVBoxLayout(scrollCard_);
    scroll->setContentsMargins(0, 0, 0, 0);
    scroll->setSpacing(0);

    // Built by hand rather than with controlRow(), since the picker goes under its label at full
    // width instead of beside it.
    auto* direction = new QWidget(scrollCard_);
    auto* directionLayout = new QVBoxLayout(direction);
    directionLayout->setContentsMargins(12, 12, 12, 12);
    directionLayout->setSpacing(8);
    QWidget* directionLabel = rowLabel(QStringLiteral("Scroll direction"),
                                       QStringLiteral("Windows moves the page with the wheel. Natural moves the "
                                                      "content under your fingers."),
                                       direction);
    directionNote_ = whyNote(QStringLiteral("scrollDirectionNote"), directionLabel);
    directionLayout->addWidget(directionLabel);
    directionLayout->addWidget(segmentedPicker(QStringLiteral("Scroll direction"), QStringLiteral("Windows (natural off)"),
                                               QStringLiteral("Natural (natural on)"), windowsDirection_,
                                               naturalDirection_, direction));
    scroll->addWidget(direction);
    scroll->addWidget(divider(scrollCard_));
    scroll->addWidget(controlRow(QStringLiteral("Scroll speed"), {},
                                 levelSliderRow(QStringLiteral("scrollSpeedSlider"), speedSlider_, speedLevel_, nullptr),
                                 scrollCard_, &speedNote_, QStringLiteral("scrollSpeedNote")));
    scroll->addWidget(divider(scrollCard_));
    QWidget* wheel = segmentedPicker(QStringLiteral("Wheel"), QStringLiteral("Stepped"), QStringLiteral("Smooth"),
                                     steppedWheel_, smoothWheel_, nullptr);
    wheel->setFixedWidth(150);
    // Kept so that show() can disable both segments in one call.
    wheelPicker_ = wheel;
    scroll->addWidget(controlRow(QStringLiteral("Wheel"),
                                 QStringLiteral("Stepped jumps a few lines per notch, like a classic wheel."), wheel,
                                 scrollCard_, &wheelNote_, QStringLiteral("wheelNote")));

    feelCard_ = materialCard(parent);
    feelCard_->setObjectName(QStringLiteral("pointerFeelCard"));
    auto* feel = new QVBoxLayout(feelCard_);
    feel->setContentsMargins(0, 0, 0, 0);
    feel->setSpacing(0);
    // The switch has no text of its own because the row's label carries it, so the accessible name
    // has to be set separately.
    flatPointer_ = new vantrel::design::ToggleSwitch(QString());
    flatPointer_->setObjectName(QStringLiteral("flatPointerSwitch"));
    flatPointer_->setAccessibleName(QStringLiteral("Flat pointer"));
    feel->addWidget(controlRow(QStringLiteral("Flat pointer (disable acceleration)"),
                               QStringLiteral("Makes the cursor track 1:1, like Windows."), flatPointer_, feelCard_));
    feel->addWidget(divider(feelCard_));
    feel->addWidget(controlRow(QStringLiteral("Sensitivity"), {},
                               levelSliderRow(QStringLiteral("sensitivitySlider"), sensitivitySlider_,
                                              sensitivityLevel_, nullptr),
                               feelCard_));

    // Only the user's changes write; show() blocks the signals.
    connect(windowsDirection_, &QAbstractButton::clicked, this,
            [write = writes.scrollDirection] { write(ScrollDirection::windows); });
    // Each lambda keeps its own copy of the function, as writes ends with the constructor. A click
    // on the segment that is already checked also arrives here and writes the same value again.
    connect(naturalDirection_, &QAbstractButton::clicked, this,
            [write = writes.scrollDirection] { write(ScrollDirection::mac); });
    connect(steppedWheel_, &QAbstractButton::clicked, this, [write = writes.steppedScrolling] { write(true); });
    connect(smoothWheel_, &QAbstractButton::clicked, this, [write = writes.steppedScrolling] { write(false); });
    // Comes for each value the slider takes during a drag, not just the last, so one drag can
    // write many times. The number beside it changes only when show() runs.
    connect(speedSlider_, &QSlider::valueChanged, this, [write = writes.scrollSpeedLevel](int level) { write(level); });
    connect(sensitivitySlider_, &QSlider::valueChanged, this,
            [write = writes.sensitivityLevel](int level) { write(level); });
    // Unlike clicked, toggled also fires on setChecked(), so the blocker in show() is what keeps
    // this from writing back.
    connect(flatPointer_, &QAbstractButton::toggled, this, [write = writes.flatPointer](bool flat) { write(flat); });
}

void PointerSettingsCards::show(const vantrel::core::PointerDeviceSettings& settings,
                                vantrel::core::DeviceClass deviceClass)
{
    // These hold until the function returns. Without them setValue() and setChecked() could send
    // values back out through the connected writes, and merely showing settings would count as an
    // edit.
    const QSignalBlocker blockers[] = {QSignalBlocker(windowsDirection_), QSignalBlocker(naturalDirection_),
                                       QSignalBlocker(steppedWheel_),     QSignalBlocker(smoothWheel_),
                                       QSignalBlocker(speedSlider_),      QSignalBlocker(sensitivitySlider_),
                                       QSignalBlocker(flatPointer_)};
    // Any direction but mac shows as Windows. Only the segment to check is set; the exclusive
    // group clears the other.
    const bool natural = settings.scrollDirection == ScrollDirection::mac;
    (natural ? naturalDirection_ : windowsDirection_)->setChecked(true);
    (settings.steppedScrolling ? steppedWheel_ : smoothWheel_)->setChecked(true);
    const int speed = pointerLevel(settings.scrollSpeed);
    const int sensitivity = pointerLevel(settings.sensitivity);
    // A drag in progress keeps its place; the stored value shows once it ends.
    if (!speedSlider_->isSliderDown())
        speedSlider_->setValue(speed);
    if (!sensitivitySlider_->isSliderDown())
        sensitivitySlider_->setValue(sensitivity);
    // The numbers follow the stored values even during a drag, so they can differ from the handle:
    // a stored level of 6 reads 6 while the handle is at 7.
    speedLevel_->setText(QString::number(speed));
    sensitivityLevel_->setText(QString::number(sensitivity));
    flatPointer_->setChecked(settings.flatPointer);

    // What the desktop's driver cannot do stays in view, disabled, with its
    // line; the stored value is kept for a desktop that can.
    const ScrollSupport support = scrollSupport(deviceClass, settings);
    speedSlider_->parentWidget()->setEnabled(support.speedApplies);
    wheelPicker_->setEnabled(support.wheelApplies);
    showNote(*speedNote_, support.speedNote);
    showNote(*wheelNote_, support.wheelNote);
    // The direction only gets a line; its picker stays enabled whatever the support says.
    showNote(*directionNote_, support.directionNote);
}

} // namespace tervalin::input_settings
