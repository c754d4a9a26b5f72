// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/CaptureConfigView.h"

#include "Platform/UI/FittedText.h"
#include "Platform/UI/PlainText.h"
#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"
#include "Platform/UI/SystemColors.h"
#include "Tervalin/Settings/Views/SegmentedPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tervalin::app {

using settings::SegmentedPicker;

namespace {

// No family is named, so the text keeps the application's default one and only size and weight
// differ. The size is in points, not pixels.
QFont systemFont(qreal points, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

QLabel* label(const QString& content, const QFont& font, QWidget* parent)
{
    auto* result = new QLabel(content, parent);
    result->setFont(font);
    return result;
}

// Works on a copy of the label's palette and hands it back, since Qt takes palette changes only
// through setPalette. The colour is computed from the palette the label has at the time of the
// call.
void tint(QLabel* target, qreal alpha)
{
    QPalette palette = target->palette();
    palette.setColor(QPalette::WindowText,
                     platform::systemColor(platform::SystemColor::label, alpha, target->palette()));
    target->setPalette(palette);
}

// The width is fixed from the title given here, so whoever changes the title later must set the
// width again, as refresh() does for the region button. An empty title gives a button just 16 px
// wide.
QPushButton* smallButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFont(systemFont(11));
    // In a dialog a push button is auto-default unless told otherwise, and would take Return from
    // Start once it had the focus.
    button->setAutoDefault(false);
    // Small controls take the room of their title, not a dialog button's.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(title) + 16);
    return button;
}

// The segments stand in the order of `cases`, so the index a picker reports is also the position
// in that array. The onChosen handlers rely on this and must index the same array the picker was
// built from.
template <typename Enum, std::size_t N>
SegmentedPicker* enumPicker(const QString& name, const std::array<Enum, N>& cases, int width, QWidget* parent)
{
    std::vector<QString> titles;
    for (Enum value : cases)
        titles.push_back(platform::toQString(title(value)));
    return new SegmentedPicker(name, titles, width, parent);
}

// The way back from a stored value to a segment. A value missing from the array gives -1 instead
// of a wrong segment.
template <typename Enum, std::size_t N>
int indexOf(const std::array<Enum, N>& cases, Enum value)
{
    for (std::size_t index = 0; index < N; ++index)
        if (cases[index] == value)
            return static_cast<int>(index);
    return -1;
}

// Like indexOf, but compares the value inside each choice. The match is exact, so a stored number
// between two choices gives -1, which a QComboBox shows as no selection.
template <typename T, std::size_t N>
int choiceIndex(const std::array<CaptureChoice<T>, N>& choices, T value)
{
    for (std::size_t index = 0; index < N; ++index)
        if (choices[index].value == value)
            return static_cast<int>(index);
    return -1;
}

template <typename T, std::size_t N>
std::vector<QString> choiceTitles(const std::array<CaptureChoice<T>, N>& choices)
{
    std::vector<QString> titles;
    for (const auto& choice : choices)
        titles.push_back(platform::toQString(choice.title));
    return titles;
}

} // namespace

// Builds every row once, for both modes, and fills them from config_ at the end. From then on each
// control writes its choice into config_, and where other rows depend on it refresh() redraws the
// view from there; no widget holds a setting of its own. The callbacks are optional and are tested
// before each call.
CaptureConfigView::CaptureConfigView(CaptureConfig config, CaptureConfigCallbacks callbacks, FolderChooser chooseFolder,
                                     QWidget* parent)
    : QWidget(parent), config_(std::move(config)), callbacks_(std::move(callbacks)),
      chooseFolder_(std::move(chooseFolder))
{
    // 400 wide; the height follows the rows shown.
    setFixedWidth(panelWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    auto* column = new QVBoxLayout(this);
    // With 20 px on each side, 360 of the 400 px are left for the rows.
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    column->addWidget(label(QStringLiteral("Capture & Record"), systemFont(13, QFont::Bold), this));

    modePicker_ = enumPicker(QStringLiteral("Mode"), allCaptureModes, 200, this);
    modePicker_->onChosen([this](int index) { setMode(allCaptureModes[static_cast<std::size_t>(index)]); });
    column->addWidget(modePicker_);

    // Created empty, like the area label, the folder name and the Start button: their texts depend
    // on config_ and come from refresh().
    description_ = label({}, systemFont(10), this);
    description_->setWordWrap(true);
    tint(description_, 0.6);
    column->addWidget(description_);

    auto* area = new QHBoxLayout;
    area->setSpacing(8);
    areaSymbol_ = new platform::SymbolView(QStringLiteral("display"), 14, QColor(128, 128, 128), this);
    areaLabel_ = label({}, systemFont(12), this);
    areaLabel_->setObjectName(QStringLiteral("areaLabel"));
    clearRegion_ = smallButton(QStringLiteral("Clear"), this);
    selectRegion_ = smallButton({}, this);
    area->addWidget(areaSymbol_);
    area->addWidget(areaLabel_);
    area->addStretch(1);
    area->addWidget(clearRegion_);
    area->addWidget(selectRegion_);
    column->addLayout(area);
    connect(clearRegion_, &QPushButton::clicked, this, [this] { setRegion(std::nullopt); });
    connect(selectRegion_, &QPushButton::clicked, this, [this] {
        if (!callbacks_.pickRegion)
            return;
        // The window may be gone by the time the user has picked.
        callbacks_.pickRegion([view = QPointer<CaptureConfigView>(this)](std::optional<RegionSelection> region) {
            // An empty result means nothing was picked and keeps the region already set. Dropping
            // a region is what the Clear button does.
            if (view && region)
                view->setRegion(std::move(region));
        });
    });

    // Both sets stay alive for the life of the view and refresh() shows one of them, so switching
    // the mode back and forth loses no choice.
    videoRows_ = buildVideoRows();
    timelapseRows_ = buildTimelapseRows();
    column->addWidget(videoRows_);
    column->addWidget(timelapseRows_);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    auto* saveTo = new QVBoxLayout;
    saveTo->setSpacing(6);
    saveTo->addWidget(label(QStringLiteral("Save to"), systemFont(12, QFont::DemiBold), this));
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(8);
    folderName_ = label({}, systemFont(10), this);
    platform::showPlainText(*folderName_);
    folderName_->setObjectName(QStringLiteral("folderName"));
    tint(folderName_, 0.6);
    // 400 less the two 20 px margins, less 100 for the button and the gap, leaves 260 px.
    // refresh() reads this maximum back as the width to shorten the name to, so the limit is set
    // in this one place.
    folderName_->setMaximumWidth(panelWidth - 40 - 100);
    auto* choose = smallButton(QStringLiteral("Choose\u2026"), this);
    folderRow->addWidget(folderName_);
    folderRow->addStretch(1);
    folderRow->addWidget(choose);
    saveTo->addLayout(folderRow);
    column->addLayout(saveTo);
    connect(choose, &QPushButton::clicked, this, [this] {
        if (!chooseFolder_)
            return;
        // The chooser returns its answer directly, so the handler waits for it here. No answer
        // leaves the folder as it was.
        if (auto folder = chooseFolder_(config_.folder)) {
            config_.folder = *folder;
            refresh();
        }
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    startButton_ = new QPushButton(this);
    startButton_->setObjectName(QStringLiteral("startButton"));
    // Inside a dialog this makes Return press Start; keyPressEvent() covers Return where the view
    // itself receives the key.
    startButton_->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(startButton_);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (callbacks_.cancel)
            callbacks_.cancel();
    });
    connect(startButton_, &QPushButton::clicked, this, [this] { start(); });

    // refresh() leaves the two number fields alone, so they need this first fill of their own.
    // Both calls use widgets made above and must stay after the last of them.
    showNumbers();
    refresh();
}

// The control may come without a parent: the row adopts it here, and the row in turn passes to the
// container whose layout it is added to. Hiding the returned row hides the name together with its
// control.
QWidget* CaptureConfigView::settingsRow(const QString& name, QWidget* control)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label(name, systemFont(12, QFont::DemiBold), row));
    layout->addStretch(1);
    control->setParent(row);
    layout->addWidget(control);
    return row;
}

// Creates the controls without their values, which refresh() sets once the whole view is built.
// Rows that come and go with the format are kept in members so that refresh() can reach them.
QWidget* CaptureConfigView::buildVideoRows()
{
    auto* rows = new QWidget(this);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    frameRate_ = new SegmentedPicker(QStringLiteral("Frame rate"), choiceTitles(CaptureConfig::frameRates), 190);
    // Only stored, with no refresh(), unlike the format below, whose choice decides which other
    // rows are visible.
    frameRate_->onChosen([this](int index) { config_.fps = CaptureConfig::frameRates[static_cast<std::size_t>(index)].value; });
    column->addWidget(settingsRow(QStringLiteral("Frame rate"), frameRate_));

    format_ = enumPicker(QStringLiteral("Format"), allVideoFormats, 120, nullptr);
    format_->onChosen([this](int index) {
        config_.videoFormat = allVideoFormats[static_cast<std::size_t>(index)];
        // Switches between the MP4 rows (quality, audio) and the GIF ones (GIF quality and its
        // caption).
        refresh();
    });
    column->addWidget(settingsRow(QStringLiteral("Format"), format_));

    videoQualityRows_ = qualityRows();
    column->addWidget(videoQualityRows_.quality);
    column->addWidget(videoQualityRows_.gifQuality);

    stopAfter_ = new QComboBox;
    stopAfter_->setAccessibleName(QStringLiteral("Stop after"));
    for (const auto& choice : CaptureConfig::stopAfterChoices)
        stopAfter_->addItem(platform::toQString(choice.title));
    // `activated` is sent for the user's choices only. The setCurrentIndex() in refresh() does not
    // send it, so redrawing never writes into config_ through this handler.
    connect(stopAfter_, &QComboBox::activated, this, [this](int index) {
        config_.stopAfter = CaptureConfig::stopAfterChoices[static_cast<std::size_t>(index)].value;
    });
    column->addWidget(settingsRow(QStringLiteral("Stop after"), stopAfter_));

    showPointer_ = new QCheckBox(QStringLiteral("Show pointer"), rows);
    showPointer_->setFont(systemFont(12));
    // `toggled` is also sent when refresh() calls setChecked() with a new state. That writes back
    // the value just read from config_, and since the handler does not call refresh(), it ends
    // there.
    connect(showPointer_, &QCheckBox::toggled, this, [this](bool on) { config_.showsCursor = on; });
    column->addWidget(showPointer_);

    audio_ = enumPicker(QStringLiteral("Audio"), allRecorderAudioModes, 220, nullptr);
    audio_->onChosen([this](int index) {
        config_.audioMode = allRecorderAudioModes[static_cast<std::size_t>(index)];
        // Stored at once; on Linux the sound server asks no permission.
        if (callbacks_.audioModeChanged)
            callbacks_.audioModeChanged(config_.audioMode);
        // The caption under the picker depends on the audio mode and may appear or vanish with it.
        refresh();
    });
    audioRow_ = settingsRow(QStringLiteral("Audio"), audio_);
    column->addWidget(audioRow_);
    audioCaption_ = label({}, systemFont(9), rows);
    audioCaption_->setWordWrap(true);
    tint(audioCaption_, 0.45);
    column->addWidget(audioCaption_);
    // This text is constant and set once; refresh() only shows or hides it.
    gifCaption_ = label(platform::toQString(CaptureConfig::gifCaption), systemFont(9), rows);
    gifCaption_->setWordWrap(true);
    tint(gifCaption_, 0.45);
    column->addWidget(gifCaption_);
    return rows;
}

// Lays out the name on one line and, below it, the field, its unit and the presets at the right
// edge. Both `field` and `presets` are handed over without a parent and belong to the block
// afterwards.
QWidget* CaptureConfigView::numberRow(const QString& name, const QString& unit, QLineEdit* field, QWidget* presets)
{
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(label(name, systemFont(12, QFont::DemiBold), block));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    field->setParent(block);
    field->setFixedWidth(56);
    row->addWidget(field);
    auto* unitLabel = label(unit, systemFont(10), block);
    tint(unitLabel, 0.6);
    row->addWidget(unitLabel);
    row->addStretch(1);
    presets->setParent(block);
    row->addWidget(presets);
    column->addLayout(row);
    return block;
}

QWidget* CaptureConfigView::buildTimelapseRows()
{
    auto* rows = new QWidget(this);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // Makes one button per preset. `apply` is a member function of CaptureConfig, so a preset goes
    // through the same setter as a typed number and meets the same rules.
    const auto presetButtons = [this](const auto& choices, auto apply) {
        auto* box = new QWidget;
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        for (const auto& choice : choices) {
            auto* button = smallButton(platform::toQString(choice.title), box);
            row->addWidget(button);
            // The value is copied into the handler, because `choice` is a reference that ends with
            // the loop.
            connect(button, &QPushButton::clicked, this, [this, apply, value = choice.value] {
                (config_.*apply)(value);
                // The number fields must be rewritten here, since refresh() does not touch them
                // and the old number would stay beside the new shot count.
                showNumbers();
                refresh();
            });
        }
        return box;
    };

    interval_ = new QLineEdit;
    interval_->setObjectName(QStringLiteral("intervalField"));
    interval_->setAccessibleName(QStringLiteral("Every"));
    // `textEdited` is sent for typing but not for setText(), so showNumbers() cannot set off
    // another round of parsing.
    connect(interval_, &QLineEdit::textEdited, this, [this] { typedNumber(interval_, &CaptureConfig::setIntervalSeconds); });
    // When editing ends, the field is rewritten from config_: text that was not accepted gives way
    // to the value in force.
    connect(interval_, &QLineEdit::editingFinished, this, [this] { showNumbers(); });
    column->addWidget(numberRow(QStringLiteral("Every"), QStringLiteral("seconds"), interval_,
                                presetButtons(CaptureConfig::intervalPresets, &CaptureConfig::setIntervalSeconds)));

    duration_ = new QLineEdit;
    duration_->setObjectName(QStringLiteral("durationField"));
    duration_->setAccessibleName(QStringLiteral("For"));
    connect(duration_, &QLineEdit::textEdited, this, [this] { typedNumber(duration_, &CaptureConfig::setDurationMinutes); });
    connect(duration_, &QLineEdit::editingFinished, this, [this] { showNumbers(); });
    column->addWidget(numberRow(QStringLiteral("For"), QStringLiteral("minutes"), duration_,
                                presetButtons(CaptureConfig::durationPresets, &CaptureConfig::setDurationMinutes)));

    // Its text and its colour both depend on the interval and duration, so refresh() sets them
    // after each keystroke.
    shotCount_ = label({}, systemFont(10), rows);
    shotCount_->setObjectName(QStringLiteral("shotCount"));
    column->addWidget(shotCount_);

    assembly_ = enumPicker(QStringLiteral("Make a"), allTimelapseAssemblies, 210, nullptr);
    assembly_->onChosen([this](int index) {
        config_.assembly = allTimelapseAssemblies[static_cast<std::size_t>(index)];
        // The assembly decides which rows follow: none hides playback and both qualities, GIF
        // shows playback with GIF quality, and MP4 shows playback with quality.
        refresh();
    });
    column->addWidget(settingsRow(QStringLiteral("Make a"), assembly_));

    playback_ = new QComboBox;
    playback_->setAccessibleName(QStringLiteral("Playback"));
    for (const auto& choice : CaptureConfig::playbackRates)
        playback_->addItem(platform::toQString(choice.title));
    connect(playback_, &QComboBox::activated, this, [this](int index) {
        config_.playbackFPS = CaptureConfig::playbackRates[static_cast<std::size_t>(index)].value;
    });
    // The row is kept, not just the combo box, so that its name disappears with it when nothing is
    // assembled.
    playbackRow_ = settingsRow(QStringLiteral("Playback"), playback_);
    column->addWidget(playbackRow_);

    timelapseQualityRows_ = qualityRows();
    // At most one of these two rows is visible at a time, so the order in which they are added
    // does not show.
    column->addWidget(timelapseQualityRows_.gifQuality);
    column->addWidget(timelapseQualityRows_.quality);
    return rows;
}

// Each mode has its own pair of rows; the qualities they set are shared.
CaptureConfigView::QualityRows CaptureConfigView::qualityRows()
{
    // Runs once per mode and adds its pickers to the two lists that refresh() walks. A choice made
    // in the video rows therefore also appears in the timelapse rows, and the other way round.
    auto* quality = enumPicker(QStringLiteral("Quality"), allVideoQualities, 190, nullptr);
    quality->onChosen([this](int index) {
        config_.videoQuality = allVideoQualities[static_cast<std::size_t>(index)];
        refresh();
    });
    videoQualityPickers_.push_back(quality);
    auto* gifQuality = enumPicker(QStringLiteral("GIF quality"), allGifQualities, 190, nullptr);
    gifQuality->onChosen([this](int index) {
        config_.gifQuality = allGifQualities[static_cast<std::size_t>(index)];
        refresh();
    });
    gifQualityPickers_.push_back(gifQuality);
    return {settingsRow(QStringLiteral("Quality"), quality), settingsRow(QStringLiteral("GIF quality"), gifQuality)};
}

// Runs at every keystroke: typing 30 offers the setter 3 and then 30. The text is read in the
// user's locale, so 2,5 is two and a half where the comma is the decimal sign. An emptied field
// does not parse and changes nothing. The field is not rewritten here, which would disturb the
// text while it is being typed.
void CaptureConfigView::typedNumber(QLineEdit* field, bool (CaptureConfig::*set)(double))
{
    bool ok = false;
    const double value = QLocale().toDouble(field->text().trimmed(), &ok);
    // Text that is no number, or no finite one, leaves the value as it
    // was; the field shows it again when editing ends.
    if (ok)
        (config_.*set)(value);
    refresh();
}

// Shows at most six significant digits: 2.5 stays 2.5, and 0.3333333 appears as 0.333333. Only the
// text is rounded; the value in config_ keeps its precision, because setText() does not trigger
// typedNumber().
void CaptureConfigView::showNumbers()
{
    const QLocale locale;
    interval_->setText(locale.toString(config_.intervalSeconds(), 'g', 6));
    duration_->setText(locale.toString(config_.durationMinutes(), 'g', 6));
}

void CaptureConfigView::setMode(CaptureMode mode)
{
    config_.mode = mode;
    refresh();
}

// Shared by Clear, the region picker and outside callers. An empty region removes the selection,
// and refresh() then hides Clear.
void CaptureConfigView::setRegion(std::optional<RegionSelection> region)
{
    config_.region = std::move(region);
    refresh();
}

// Brings every widget except the two number fields in line with config_. It can be called any
// number of times, but not before the constructor has built all rows, as it uses the widgets
// without testing them. A new setting that affects what is shown needs its line here.
void CaptureConfigView::refresh()
{
    const bool video = config_.mode == CaptureMode::video;
    const bool mp4 = config_.videoFormat == VideoFormat::mp4;
    modePicker_->setSelectedIndex(indexOf(allCaptureModes, config_.mode));
    description_->setText(platform::toQString(config_.description()));
    areaSymbol_->setSymbolName(platform::toQString(config_.areaSymbol()));
    areaLabel_->setText(QString::fromStdString(config_.areaLabel()));
    clearRegion_->setVisible(config_.region.has_value());
    selectRegion_->setText(platform::toQString(config_.regionButtonTitle()));
    // The title changes with the state and the button has a fixed width, so the width is worked
    // out again with the same 16 px allowance as in smallButton().
    selectRegion_->setFixedWidth(selectRegion_->fontMetrics().horizontalAdvance(selectRegion_->text()) + 16);

    videoRows_->setVisible(video);
    timelapseRows_->setVisible(!video);
    frameRate_->setSelectedIndex(choiceIndex(CaptureConfig::frameRates, config_.fps));
    format_->setSelectedIndex(indexOf(allVideoFormats, config_.videoFormat));
    // Set in timelapse mode too: Qt remembers the visibility of a child whose parent is hidden, so
    // the right rows are in place when the video rows return.
    videoQualityRows_.quality->setVisible(mp4);
    videoQualityRows_.gifQuality->setVisible(!mp4);
    for (SegmentedPicker* picker : videoQualityPickers_)
        picker->setSelectedIndex(indexOf(allVideoQualities, config_.videoQuality));
    for (SegmentedPicker* picker : gifQualityPickers_)
        picker->setSelectedIndex(indexOf(allGifQualities, config_.gifQuality));
    stopAfter_->setCurrentIndex(choiceIndex(CaptureConfig::stopAfterChoices, config_.stopAfter));
    showPointer_->setChecked(config_.showsCursor);
    // For GIF the audio row is only hidden. The chosen mode stays in config_ and is back when the
    // format returns to MP4.
    audioRow_->setVisible(mp4);
    audio_->setSelectedIndex(indexOf(allRecorderAudioModes, config_.audioMode));
    const auto caption = config_.audioCaption();
    audioCaption_->setText(caption ? platform::toQString(*caption) : QString());
    // Needs both conditions: a caption may exist while the format is GIF, and the MP4 format may
    // have none for the chosen audio mode.
    audioCaption_->setVisible(mp4 && caption.has_value());
    gifCaption_->setVisible(!mp4);

    shotCount_->setText(QString::fromStdString(config_.shotCountText()));
    QPalette palette = shotCount_->palette();
    // Both cases set a colour, so the red goes away again once the number of shots is back within
    // the limit.
    palette.setColor(QPalette::WindowText,
                     config_.tooManyShots() ? platform::systemColor(platform::SystemColor::systemRed, 1, palette)
                                            : platform::systemColor(platform::SystemColor::label, 0.6, palette));
    shotCount_->setPalette(palette);
    assembly_->setSelectedIndex(indexOf(allTimelapseAssemblies, config_.assembly));
    playbackRow_->setVisible(config_.assembly != TimelapseAssembly::none);
    playback_->setCurrentIndex(choiceIndex(CaptureConfig::playbackRates, config_.playbackFPS));
    timelapseQualityRows_.gifQuality->setVisible(config_.assembly == TimelapseAssembly::gif);
    timelapseQualityRows_.quality->setVisible(config_.assembly == TimelapseAssembly::mp4);

    const QString folder = QString::fromStdString(config_.folderName());
    // Shortened in the middle, so that the beginning and end of a long name stay readable within
    // the 260 px; the tooltip carries the whole path.
    platform::showElided(*folderName_, folder, Qt::ElideMiddle, folderName_->maximumWidth());
    folderName_->setToolTip(platform::plainToolTip(QString::fromStdString(config_.folder.string())));

    startButton_->setText(platform::toQString(config_.startTitle()));
    startButton_->setEnabled(config_.startEnabled());
}

// Receives Return or the keypad's Enter when the focused child has not used it up. Other keys go
// to the base class, which lets them travel on to the parent.
void CaptureConfigView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        start();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The check repeats the state of the Start button because keyPressEvent() comes here directly,
// even while the button is disabled. The request is built from config_ only at this moment, so it
// holds the latest choices.
void CaptureConfigView::start()
{
    if (!config_.startEnabled() || !callbacks_.start)
        return;
    callbacks_.start(config_.request());
}

} // namespace tervalin::app
