// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/ScreenshotsPanelView.h"

#include "Tervalin/App/UnavailableControls.h"
#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Capture/ScreenshotFileNames.h"
#include "Tervalin/Capture/ScreenshotHistorySettings.h"
#include "Tervalin/Settings/ConfigBinding.h"
#include "Tervalin/Settings/Views/FieldPicker.h"
#include "Tervalin/Settings/Views/FieldSwitch.h"
#include "Tervalin/Settings/Views/KeyChordSlot.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/PanelLabels.h"
#include "Tervalin/Settings/Views/ScreenshotHotKeyCaptureSheet.h"
#include "Tervalin/Settings/Views/SegmentedPicker.h"
#include "Tervalin/Settings/Views/SliderWithValue.h"

#include "Platform/UI/QtText.h"
#include "VantrelCore/Input/KeyDisplayText.h"
#include "VantrelDesign/SettingRow.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace tervalin::settings {

using vantrel::core::ScreenshotConfig;
using vantrel::core::ScreenshotFormat;
using vantrel::core::VantrelConfig;
using vantrel::design::SettingRow;
using vantrel::design::ToggleSwitch;

namespace {

// Builds the screenshot settings page and keeps it in step with two stores: the configuration
// model and the separate history settings. The constructor makes the widgets first, fills them
// from the stored values, then subscribes, so that both observers find finished widgets. A click
// or slider move goes to a store, and showConfiguration or showHistory puts the stored state back
// on screen. The file name is the exception: its text stays in the field until commitFilename
// sends it to the model. Shortcut rows are indexed by the numeric value of their HotKeyField, with
// the region in slot 0.
constexpr std::array<std::int64_t, 4> historyLimits{20, 50, 100, 200};
constexpr std::array<SegmentLabel<ScreenshotFormat>, 2> screenshotFormatSegments{{
    {ScreenshotFormat::png, "PNG"},
    {ScreenshotFormat::jpeg, "JPEG"},
}};
// The values are seconds. A chosen "3s" hands 3.0 to storedCaptureDelay before it is stored.
constexpr std::array<SegmentLabel<double>, 4> captureDelaySegments{{{0, "None"}, {2, "2s"}, {3, "3s"}, {5, "5s"}}};
// The slider works in thousandths of the quality.
constexpr int sliderScale = 1000;

// A row's trailing controls, side by side 10 apart.
QWidget* controlStack(QHBoxLayout*& row)
{
    // The widget starts without a parent, so the caller must put it into a row that takes it over.
    // The layout belongs to the widget from the start, and the caller gets it through the
    // reference to add its controls.
    auto* stack = new QWidget;
    row = new QHBoxLayout(stack);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    return stack;
}

} // namespace

// The environment is a set of references, so the model, the key monitors and the history settings
// must outlive the panel; the destructor may still write to the model.
ScreenshotsPanelView::ScreenshotsPanelView(Environment environment, QWidget* parent)
    : QWidget(parent), environment_(environment), bindings_(environment.model)
{
    setObjectName(QStringLiteral("ScreenshotsPanelView"));
    // The lambdas below capture this by reference. It names the model itself and not a local copy,
    // so they stay valid after the constructor returns.
    app::VantrelSettingsModel& model = environment_.model;
    QVBoxLayout& column = PanelFrame::fill(*this, 28, 860).column();
    column.addWidget(new PanelHeader(
        QStringLiteral("Screenshots"),
        QStringLiteral("A Windows-style snipping tool: capture a region, annotate, and copy, save, or pin.")));

    auto* capture = new SettingsGroup(QStringLiteral("Capture"));
    // The member pointer picks the screenshot part of the configuration and the lambda one field
    // in it. Taking auto& lets the same lambda serve a const configuration for reading and a
    // mutable one for writing.
    addFieldSwitch(
        bindings_, capture->content(), &vantrel::core::VantrelConfig::screenshot,
        QStringLiteral("Enable snipping tool"), QStringLiteral("Turns the hotkey, tray camera, and editor on or off."),
        QStringLiteral("camera.viewfinder"), [](auto& s) -> auto& { return s.enabled; });
    {
        const HotKeyFieldInfo& region = hotKeyFieldInfo(HotKeyField::region);
        // The region's row is put together here and not by makeShortcutControls, because it has no
        // "Not set" text and no Clear button. Both pointers stay null, which is why
        // showConfiguration and showsNotSet test them first.
        ShortcutRow& row = shortcuts_[0];
        QHBoxLayout* stack = nullptr;
        row.controls = controlStack(stack);
        row.chord = new KeyChordSlot;
        row.change = new QPushButton(QStringLiteral("Change"));
        row.change->setAccessibleName(QStringLiteral("Change ") + platform::toQString(region.label));
        // As the launcher's: a new shortcut pressed after Save must not
        // press Change again.
        row.change->setFocusPolicy(Qt::TabFocus);
        stack->addWidget(row.chord);
        stack->addWidget(row.change);
        connect(row.change, &QPushButton::clicked, this, [this] { editShortcut(HotKeyField::region); });
        capture->content().addWidget(
            new SettingRow(platform::toQString(region.label),
                           QStringLiteral("Press to start a region capture. PrtSc works on PC keyboards."),
                           platform::toQString(region.symbol), row.controls));
    }
    addFieldSwitch(
        bindings_, capture->content(), &vantrel::core::VantrelConfig::screenshot, QStringLiteral("Include pointer"),
        QStringLiteral("Capture the mouse cursor in the shot. Off matches the desktop's default."),
        QStringLiteral("cursorarrow"), [](auto& s) -> auto& { return s.captureCursor; });
    // This row is greyed out after it is built, and its second line gives the reason in place of a
    // description.
    addFieldSwitch(bindings_, capture->content(), &vantrel::core::VantrelConfig::screenshot,
                   QStringLiteral("Hide desktop icons"), platform::toQString(app::screenshotHideDesktopIconsReason),
                   QStringLiteral("square.grid.2x2"), [](auto& s) -> auto& { return s.hideDesktopIcons; })
        ->setEnabled(false);
    column.addWidget(capture);

    auto* more = new SettingsGroup(QStringLiteral("More shortcuts"));
    // Starts at 1 because slot 0, the region, was filled above. Rows are stored here by their
    // position in hotKeyFields but looked up elsewhere by the field's numeric value, so the two
    // orders must agree.
    for (std::size_t index = 1; index < hotKeyFields.size(); ++index) {
        const HotKeyFieldInfo& info = hotKeyFields.at(index);
        shortcuts_.at(index) = makeShortcutControls(info.field);
        more->content().addWidget(new SettingRow(platform::toQString(info.label), std::nullopt,
                                                 platform::toQString(info.symbol), shortcuts_.at(index).controls));
    }
    column.addWidget(more);

    auto* after = new SettingsGroup(QStringLiteral("After capture"));
    addFieldSwitch(
        bindings_, after->content(), &vantrel::core::VantrelConfig::screenshot, QStringLiteral("Copy to clipboard"),
        QStringLiteral("Place every capture on the clipboard automatically. The action bar still "
                       "appears."),
        QStringLiteral("doc.on.clipboard"), [](auto& s) -> auto& { return s.copyToClipboard; });
    addFieldSwitch(
        bindings_, after->content(), &vantrel::core::VantrelConfig::screenshot, QStringLiteral("Save to a file"),
        QStringLiteral("Save every capture to your folder automatically. The action bar still "
                       "appears."),
        QStringLiteral("square.and.arrow.down"), [](auto& s) -> auto& { return s.saveToFile; });
    column.addWidget(after);

    auto* files = new SettingsGroup(QStringLiteral("Files"));
    {
        QHBoxLayout* stack = nullptr;
        QWidget* controls = controlStack(stack);
        folderName_ = secondaryText(QString());
        folderName_->setObjectName(QStringLiteral("screenshotFolderName"));
        // A label left to guess its format could take a folder name such as "<b>shots</b>" for
        // markup.
        folderName_->setTextFormat(Qt::PlainText);
        auto* choose = new QPushButton(QStringLiteral("Choose…"));
        resetFolder_ = new QPushButton(QStringLiteral("Reset"));
        stack->addWidget(folderName_);
        stack->addWidget(choose);
        stack->addWidget(resetFolder_);
        // No label is changed here: the folder name is redrawn when the configuration reports a
        // new folder.
        connect(choose, &QPushButton::clicked, this, [&model] { model.chooseScreenshotFolder(); });
        connect(resetFolder_, &QPushButton::clicked, this, [&model] {
            VantrelConfig changed = model.config.get();
            // Empties the optional and writes no default path. With no folder stored,
            // showConfiguration then hides this button.
            changed.screenshot.saveDirectory.reset();
            model.updateConfig(std::move(changed));
        });
        files->content().addWidget(
            new SettingRow(QStringLiteral("Save folder"), QStringLiteral("Where saves land."), QStringLiteral("folder"),
                           controls));
    }
    filename_ = new QLineEdit;
    filename_->setPlaceholderText(QStringLiteral("Tervalin Screenshot ${date} at ${time}"));
    filename_->setAccessibleName(QStringLiteral("Filename"));
    filename_->setFixedWidth(260);
    // textEdited comes from the user's typing and not from setText, so filling the field from the
    // store leaves the flag alone.
    connect(filename_, &QLineEdit::textEdited, this, [this] { filenameEdited_ = true; });
    // Return, and the field losing the focus.
    connect(filename_, &QLineEdit::returnPressed, this, [this] { commitFilename(); });
    // Return raises this signal as well as returnPressed, so commitFilename can run twice in a row
    // with the same text.
    connect(filename_, &QLineEdit::editingFinished, this, [this] { commitFilename(); });
    files->content().addWidget(new SettingRow(QStringLiteral("Filename"),
                                              QStringLiteral("Name pattern for saved files. Tokens: ${date}, ${time}."),
                                              QStringLiteral("textformat.abc"), filename_));
    addFieldSwitch(
        bindings_, files->content(), &vantrel::core::VantrelConfig::screenshot, QStringLiteral("Save without asking"),
        QStringLiteral("When on, Save writes straight to the folder above instead of opening a save "
                       "dialog."),
        QStringLiteral("square.and.arrow.down.on.square"), [](auto& s) -> auto& { return s.autoSaveToLocation; });
    addFieldPicker(bindings_, files->content(), QStringLiteral("File format"),
                   QStringLiteral("PNG keeps the sharpest text; JPEG makes smaller files."), QStringLiteral("photo"),
                   screenshotFormatSegments, 150, [](auto& c) -> auto& { return c.screenshot.fileFormat; });
    {
        // The slider's numbers are thousandths of the quality: 300 is 0.3 and sliderScale is 1.0.
        jpegQuality_ = new SliderWithValue(QStringLiteral("JPEG quality"), 300, sliderScale,
                                           {.sliderWidth = 160, .valueWidth = 40});
        // valueChanged also fires when code moves the slider, not just on a drag. A position of
        // 850 becomes 0.85 and passes through storedJpegQuality before it is compared or stored.
        connect(&jpegQuality_->slider(), &QSlider::valueChanged, this, [&model](int value) {
            const double quality = storedJpegQuality(static_cast<double>(value) / sliderScale);
            // An unchanged quality ends here. Without this, showing a stored value on the slider
            // could send the same value back to the model as a new update.
            if (quality == model.config.get().screenshot.jpegQuality)
                return;
            VantrelConfig changed = model.config.get();
            changed.screenshot.jpegQuality = quality;
            model.updateConfig(std::move(changed));
        });
        // Kept in a member because showConfiguration hides the whole row while the format is not
        // JPEG.
        jpegRow_ = new SettingRow(QStringLiteral("JPEG quality"), QStringLiteral("Higher is sharper but larger."),
                                  QStringLiteral("dial.medium"), jpegQuality_);
        files->content().addWidget(jpegRow_);
    }
    column.addWidget(files);

    auto* history = new SettingsGroup(QStringLiteral("History"));
    historySwitch_ = new ToggleSwitch(QString());
    historySwitch_->setAccessibleName(QStringLiteral("Keep screenshot history"));
    // clicked, unlike toggled, is not raised by setChecked, so showHistory can set the switch
    // without writing back to the history settings.
    connect(historySwitch_, &QAbstractButton::clicked, this,
            [this](bool on) { environment_.history.setEnabled(on); });
    history->content().addWidget(new SettingRow(
        QStringLiteral("Keep screenshot history"),
        QStringLiteral("Remember recent captures so you can reopen, restore, or share them later. Stored on this "
                       "computer."),
        QStringLiteral("clock.arrow.circlepath"), historySwitch_));
    // The labels must stand in the same order as historyLimits, since the picker reports just an
    // index.
    limitPicker_ = new SegmentedPicker(
        QStringLiteral("Captures to keep"),
        {QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("200")}, 220);
    // Index 2, the segment "100", reads historyLimits.at(2) and stores 100. A label added without
    // its limit would make at() throw.
    limitPicker_->onChosen(
        [this](int index) { environment_.history.setLimit(historyLimits.at(static_cast<std::size_t>(index))); });
    limitRow_ = new SettingRow(QStringLiteral("Captures to keep"),
                               QStringLiteral("Older captures are pruned automatically once you pass this many."),
                               QStringLiteral("number"), limitPicker_);
    history->content().addWidget(limitRow_);
    column.addWidget(history);

    auto* timing = new SettingsGroup(QStringLiteral("Timing"));
    // The getter reads the delay straight from a configuration, while the setter wraps the
    // binding's own to pass the seconds through storedCaptureDelay. That inner setter is kept in
    // the lambda's capture because the binding it comes from is a temporary.
    addSegmentPicker(bindings_, timing->content(), QStringLiteral("Capture delay"),
                     QStringLiteral("Wait before the region capture starts — handy for catching menus and hovers."),
                     QStringLiteral("timer"), captureDelaySegments, 220,
                     [](const VantrelConfig& c) { return c.screenshot.captureDelay; },
                     [set = bindConfig(model, [](VantrelConfig& c) -> auto& { return c.screenshot.captureDelay; }).set](
                         double seconds) { set(storedCaptureDelay(seconds)); });
    column.addWidget(timing);
    // Takes the spare height, so the groups stay together at the top.
    column.addStretch(1);

    // Set apart from showConfiguration, which leaves the field alone so that a configuration
    // change does not overwrite a name being typed.
    filename_->setText(QString::fromStdString(model.config.get().screenshot.filenameTemplate));
    // Both stores are shown once by hand, so the page is right before either of them reports a
    // change.
    showConfiguration(model.config.get());
    showHistory(environment_.history.isEnabled(), environment_.history.limit());
    // Both subscriptions are kept in members because their callbacks use this panel and its
    // widgets.
    configObserver_ = model.config.subscribe([this](const VantrelConfig& next) { showConfiguration(next); });
    historyObserver_ =
        environment_.history.observe([this](bool enabled, std::int64_t limit) { showHistory(enabled, limit); });
}

// This body runs before the QWidget base deletes the child widgets, so the field and its text can
// still be read.
ScreenshotsPanelView::~ScreenshotsPanelView()
{
    // No focus change comes while the panel is torn down: a typed name is
    // stored here, and the field says nothing more once this part is gone.
    filename_->disconnect(this);
    // A name that was not touched since it was loaded or committed causes no write.
    if (filenameEdited_)
        commitFilename();
}

// Makes both the chord and the "Not set" text; showConfiguration decides which one is seen. The
// returned struct holds plain pointers, and the widgets belong to the row's controls through its
// layout.
ScreenshotsPanelView::ShortcutRow ScreenshotsPanelView::makeShortcutControls(HotKeyField field)
{
    const QString label = platform::toQString(hotKeyFieldInfo(field).label);
    ShortcutRow row;
    QHBoxLayout* stack = nullptr;
    row.controls = controlStack(stack);
    row.chord = new KeyChordSlot;
    row.notSet = secondaryText(QStringLiteral("Not set"));
    row.change = new QPushButton(QStringLiteral("Change"));
    row.change->setAccessibleName(QStringLiteral("Change ") + label);
    row.change->setFocusPolicy(Qt::TabFocus);
    row.clear = new QPushButton(QStringLiteral("Clear"));
    row.clear->setAccessibleName(QStringLiteral("Clear ") + label);
    stack->addWidget(row.chord);
    stack->addWidget(row.notSet);
    stack->addWidget(row.change);
    stack->addWidget(row.clear);
    // The field is captured by value because the button outlives this call.
    connect(row.change, &QPushButton::clicked, this, [this, field] { editShortcut(field); });
    connect(row.clear, &QPushButton::clicked, this, [this, field] {
        // The configuration is copied at the click and not when the row is built, so settings
        // changed in between are kept.
        VantrelConfig changed = environment_.model.config.get();
        // No value means no shortcut: once the change is reported, "Not set" appears and the chord
        // and this button hide.
        setHotKey(changed.screenshot, field, std::nullopt);
        environment_.model.updateConfig(std::move(changed));
    });
    return row;
}

void ScreenshotsPanelView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Leaving here keeps a half-typed name in the field.
    if (event->spontaneous())
        return;
    // Each time the panel comes on screen it starts from the stored name.
    filename_->setText(QString::fromStdString(environment_.model.config.get().screenshot.filenameTemplate));
    // The field now equals the store, so the destructor has nothing to save.
    filenameEdited_ = false;
}

// Runs once from the constructor and then for each configuration the model reports. It moves
// values from the configuration to the widgets and must not depend on what they showed before.
void ScreenshotsPanelView::showConfiguration(const VantrelConfig& configuration)
{
    bindings_.refresh(configuration);
    const ScreenshotConfig& screenshot = configuration.screenshot;
    for (const HotKeyFieldInfo& info : hotKeyFields) {
        ShortcutRow& row = shortcuts_.at(static_cast<std::size_t>(info.field));
        const std::optional<vantrel::core::KeyboardHotKey> stored = storedHotKey(screenshot, info.field);
        // Chord and "Not set" are opposites: one is shown exactly when the other is hidden. A
        // hidden chord keeps its old keys, so shortcutKeys checks whether it is shown before it
        // reads them.
        row.chord->setVisible(stored.has_value());
        if (stored)
            row.chord->setKeys(vantrel::core::displayKeys(*stored));
        // Null for the region, which has neither this text nor a Clear button.
        if (row.notSet)
            row.notSet->setVisible(!stored);
        if (row.clear)
            row.clear->setVisible(stored.has_value());
        // The region's keys stay readable; only its button goes grey. The
        // other rows go grey as a whole.
        if (info.field == HotKeyField::region)
            row.change->setEnabled(screenshot.enabled);
        else
            row.controls->setEnabled(screenshot.enabled);
    }
    folderName_->setText(QString::fromStdString(app::screenshotFolderDisplayName(screenshot.saveDirectory)));
    // There is nothing to reset until a folder has been stored.
    resetFolder_->setVisible(screenshot.saveDirectory.has_value());
    jpegRow_->setVisible(screenshot.fileFormat == ScreenshotFormat::jpeg);
    // lround goes to the nearest thousandth where a cast would cut off: a product a hair under 850
    // still gives 850.
    jpegQuality_->display(static_cast<int>(std::lround(screenshot.jpegQuality * sliderScale)),
                          QString::fromStdString(settings::jpegQualityText(screenshot.jpegQuality)));
}

// The limit is selected even while its row is hidden, so it is right when the history is turned on
// again.
void ScreenshotsPanelView::showHistory(bool enabled, std::int64_t limit)
{
    historySwitch_->setChecked(enabled);
    limitRow_->setVisible(enabled);
    // A limit that is not in the list stays at -1 and checks no segment: 50 selects index 1, 75
    // selects none.
    int selected = -1;
    for (std::size_t index = 0; index < historyLimits.size(); ++index)
        if (historyLimits.at(index) == limit)
            selected = static_cast<int>(index);
    limitPicker_->setSelectedIndex(selected);
}

// Sends the text as it stands, an empty one included. The flag is cleared too, so the destructor
// does not store the same name a second time.
void ScreenshotsPanelView::commitFilename()
{
    filenameEdited_ = false;
    environment_.model.setScreenshotFilenameTemplate(filename_->text().toStdString());
}

void ScreenshotsPanelView::editShortcut(HotKeyField field)
{
    // The slot is given a function that builds the sheet, and editingField_ is set inside it, so
    // the field changes along with the sheet that is really built.
    sheet_.open([this, field] {
        const HotKeyFieldInfo& info = hotKeyFieldInfo(field);
        editingField_ = field;
        // The sheet gets the current shortcut and two separate callbacks. Choosing a shortcut
        // stores it and does not close the sheet here; closing goes through closeSheet.
        return new ScreenshotHotKeyCaptureSheet(
            hotKey(environment_.model.config.get().screenshot, field), platform::toQString(info.sheetTitle),
            info.regionPresets, environment_.keyMonitors,
            [this, field](const vantrel::core::KeyboardHotKey& chosen) {
                // Copied when the shortcut is chosen, since the configuration may have changed
                // while the sheet was open.
                VantrelConfig changed = environment_.model.config.get();
                setHotKey(changed.screenshot, field, chosen);
                environment_.model.updateConfig(std::move(changed));
            },
            [this] { closeSheet(); }, this);
    });
}

// Forgets the field and closes the sheet together, so that editingField does not name a field
// whose sheet is gone.
void ScreenshotsPanelView::closeSheet()
{
    editingField_.reset();
    sheet_.close();
}

QPushButton& ScreenshotsPanelView::changeButton(HotKeyField field) const
{
    return *shortcuts_.at(static_cast<std::size_t>(field)).change;
}

// Must not be called for the region, whose row has no Clear button to refer to.
QPushButton& ScreenshotsPanelView::clearButton(HotKeyField field) const
{
    return *shortcuts_.at(static_cast<std::size_t>(field)).clear;
}

QWidget& ScreenshotsPanelView::shortcutControls(HotKeyField field) const
{
    return *shortcuts_.at(static_cast<std::size_t>(field)).controls;
}

QStringList ScreenshotsPanelView::shortcutKeys(HotKeyField field) const
{
    const ShortcutRow& row = shortcuts_.at(static_cast<std::size_t>(field));
    // isVisibleTo asks whether the chord would show if its row did, so the answer also holds while
    // the panel is off screen. Without a stored shortcut the list is empty.
    return row.chord->isVisibleTo(row.controls) ? row.chord->keys() : QStringList();
}

bool ScreenshotsPanelView::showsNotSet(HotKeyField field) const
{
    const ShortcutRow& row = shortcuts_.at(static_cast<std::size_t>(field));
    // False for the region even without a shortcut, since its row has no such text.
    return row.notSet && row.notSet->isVisibleTo(row.controls);
}

QString ScreenshotsPanelView::jpegQualityText() const { return jpegQuality_->value().text(); }

} // namespace tervalin::settings
