// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/Views/TrayPanelView.h"

#include "Tervalin/App/Shell/DesktopIconsController.h"
#include "Tervalin/App/Shell/MenuBarHidingController.h"
#include "Tervalin/App/Shell/ShellTexts.h"
#include "Tervalin/App/UnavailableControls.h"
#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Clipboard/ClipboardHistoryControlling.h"
#include "Tervalin/Taskbar/Tray/HotKeyRecorderModel.h"
#include "Tervalin/Taskbar/Tray/Views/HotKeyRecorder.h"
#include "Tervalin/Taskbar/Tray/Views/TrayTileSettings.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/UI/QtText.h"
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/SettingRow.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tervalin::app {

using vantrel::core::TrayOSDPosition;
using vantrel::core::TrayOSDStyle;
using vantrel::core::TrayTileID;
using vantrel::core::VantrelConfig;
using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;
using vantrel::design::SettingRow;
using vantrel::design::ToggleSwitch;

namespace {

// A segmented picker: one checkable button per case, exactly one checked.
QButtonGroup* addSegments(QWidget& holder, const std::vector<QString>& titles, int width, const QString& name)
{
    auto* row = new QHBoxLayout(&holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    holder.setFixedWidth(width);
    holder.setAccessibleName(name);
    auto* group = new QButtonGroup(&holder);
    // Exclusive means checking one segment unchecks the other and a press on the checked one
    // leaves it checked, so showConfig only has to check the right one.
    group->setExclusive(true);
    for (std::size_t index = 0; index < titles.size(); ++index) {
        auto* segment = new QPushButton(titles[index]);
        segment->setCheckable(true);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(segment);
        // The id is the title's index: {"Bottom", "Center"} gets 0 and 1, the numbers the
        // idClicked handlers and showConfig use. Without an explicit id Qt would hand out negative
        // ones. Changing the order of the titles changes what each id selects.
        group->addButton(segment, static_cast<int>(index));
    }
    return group;
}

// Copies the pointers only; the buttons still belong to their picker widget and go with it.
std::vector<QAbstractButton*> segmentsOf(const QButtonGroup* group)
{
    const QList<QAbstractButton*> buttons = group->buttons();
    return {buttons.begin(), buttons.end()};
}

} // namespace


// The three feature flags read from features_, which works because features_ is declared before
// them and so is initialized first. A switch whose key has no stored value starts off. The body
// builds the rows from top to bottom, each appended to column_, and connects the model last, once
// there are controls to update.
TrayPanelView::TrayPanelView(TrayPanelFeatures features, QWidget* parent)
    : QWidget(parent), features_(std::move(features)),
      menuBarHidingEnabled_(features_.defaults.boolValue(MenuBarHidingController::enabledKey).value_or(false)),
      clipboardHistoryEnabled_(features_.clipboardHistory.isEnabled()),
      desktopIconsButton_(features_.defaults.boolValue(DesktopIconsController::enabledKey).value_or(false))
{
    setObjectName(QStringLiteral("TrayPanelView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    // The content grows with the window up to 860 pixels, and the trailing stretch takes the rest:
    // a 1000 pixel wide viewport leaves 140 empty on the right.
    content->setMaximumWidth(860);
    auto* holder = new QWidget;
    auto* holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    holderRow->addWidget(content, 1);
    holderRow->addStretch(0);
    scroll->setWidget(holder);

    // Has to be set before the first addSwitchRow call, which appends to it.
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(28, 28, 28, 28);
    column_->setSpacing(18);

    auto* header = new QVBoxLayout;
    header->setSpacing(5);
    header->addWidget(new DesignLabel(QStringLiteral("Tray"), FontToken{28, FontWeight::semibold},
                                      DesignColor::semantic(SemanticStyle::primary)));
    header->addWidget(new DesignLabel(QStringLiteral("Clock, quick actions, and Windows-style overlays."),
                                      FontToken{13, FontWeight::regular}, DesignColor::semantic(SemanticStyle::secondary)));
    column_->addLayout(header);

    addSwitchRow(TraySwitch::startAtLogin, QStringLiteral("Start Tervalin when I log in"),
                 QStringLiteral("Opens Tervalin with your desktop session, so the taskbar, tray and launcher are "
                                "there from the start."),
                 QStringLiteral("power"), features_.model.startsAtLogin.get(),
                 [this](bool on) { features_.model.setStartsAtLogin(on); });
    // The item is read and changed off the main thread: the switch follows
    // what the model learns.
    startsAtLoginObserver_ = features_.model.startsAtLogin.subscribe([this](bool on) {
        // The row above must already exist, since rowSwitch looks the switch up in the map that
        // addSwitchRow fills.
        ToggleSwitch& toggle = rowSwitch(TraySwitch::startAtLogin);
        if (toggle.isChecked() != on) {
            // setChecked emits toggled, which the blocker holds back. The row's setter hangs on
            // clicked, which setChecked does not emit, so the value is not sent back to the model.
            const QSignalBlocker quiet(&toggle);
            toggle.setChecked(on);
        }
    });

    // One reading of the configuration gives the switches below their first values; the tiles and
    // pickers are made without one and get theirs from showConfig at the end.
    const VantrelConfig& config = features_.model.config.get();
    addSwitchRow(TraySwitch::clockFlyout, QStringLiteral("Clock flyout"),
                 QStringLiteral("Adds a clock to the tray that opens a calendar."), QStringLiteral("calendar"), config.tray.clockFlyout,
                 [this](bool on) { updateConfig([on](VantrelConfig& changed) { changed.tray.clockFlyout = on; }); });
    // The tray host places the icons: the divider cannot be dragged, and
    // tucks away Tervalin's own icons only.
    addSwitchRow(TraySwitch::menuBarHiding, QStringLiteral("Hide tray icons"),
                 platform::toQString(hideTrayIconsSubtitle),
                 QStringLiteral("menubar.rectangle"), menuBarHidingEnabled_, [this](bool on) {
                     menuBarHidingEnabled_ = on;
                     // The callback may be left unset by whoever makes the panel, and calling an
                     // empty std::function throws.
                     if (features_.setMenuBarHidingEnabled)
                         features_.setMenuBarHidingEnabled(on);
                 });
    addSwitchRow(TraySwitch::desktopIcons, QStringLiteral("Hide desktop icons"),
                 QStringLiteral("Hides your desktop icons and parks a small button on the desktop to show or hide them "
                                "anytime \u2014 no trip back here. Your files aren't touched."),
                 QStringLiteral("square.grid.2x2"), desktopIconsButton_, [this](bool on) {
                     desktopIconsButton_ = on;
                     if (features_.setDesktopIconsEnabled)
                         features_.setDesktopIconsEnabled(on);
                 });
    // The row is remembered because the shortcut row is placed right below it.
    clipboardRow_ = addSwitchRow(TraySwitch::clipboardHistory, QStringLiteral("Clipboard history"),
                                 QStringLiteral("Keep a list of recent copies you can paste from \u2014 like Windows' "
                                                "Win+V. Opt-in; skips password-manager items."),
                                 QStringLiteral("doc.on.clipboard"), clipboardHistoryEnabled_,
                                 [this](bool on) { setClipboardHistoryEnabled(on); });
    // Needs column_ and clipboardRow_, so it follows the row above. With the history off this does
    // nothing, as there is no shortcut row to remove.
    showClipboardShortcutRow(clipboardHistoryEnabled_);

    // The quick toggles the flyout shows.
    auto* toggles = new QVBoxLayout;
    toggles->setSpacing(10);
    toggles->addWidget(new DesignLabel(QStringLiteral("Quick toggles"), FontToken{15, FontWeight::semibold},
                                       DesignColor::semantic(SemanticStyle::primary)));
    auto* grid = new TrayTileSettingsGrid;
    for (const TrayTileID tile : vantrel::core::selectableTrayTiles()) {
        auto* setting = new TrayTileSetting(tile);
        connect(setting, &QAbstractButton::clicked, this, [this, setting] {
            // A press asks the model for the opposite of what the tile shows; showConfig sets the
            // tile from the published list.
            features_.model.setTrayTile(setting->tile(), !setting->isOn());
        });
        grid->add(setting);
        tiles_.push_back(setting);
    }
    toggles->addWidget(grid);
    column_->addLayout(toggles);

    addSwitchRow(TraySwitch::osd, QStringLiteral("OSD"),
                 QStringLiteral("Show volume and brightness overlays in the Windows position."),
                 QStringLiteral("slider.horizontal.3"), config.tray.osd.enabled,
                 [this](bool on) { updateConfig([on](VantrelConfig& changed) { changed.tray.osd.enabled = on; }); });

    auto* positionPicker = new QWidget;
    positions_ = addSegments(*positionPicker, {QStringLiteral("Bottom"), QStringLiteral("Center")}, 220,
                             QStringLiteral("OSD position"));
    column_->addWidget(new SettingRow(QStringLiteral("OSD position"), std::nullopt,
                                      QStringLiteral("rectangle.inset.filled"), positionPicker));
    // idClicked comes from presses, not from setChecked, so showing a configuration in the picker
    // does not write it again.
    connect(positions_, &QButtonGroup::idClicked, this, [this](int id) {
        // Id 1 is "Center", as added above; every other id counts as the bottom position.
        const auto position = id == 1 ? TrayOSDPosition::center : TrayOSDPosition::bottomCenter;
        updateConfig([position](VantrelConfig& changed) { changed.tray.osd.position = position; });
    });
    auto* stylePicker = new QWidget;
    styles_ = addSegments(*stylePicker, {QStringLiteral("Windows"), QStringLiteral("Compact")}, 190,
                          QStringLiteral("OSD style"));
    column_->addWidget(new SettingRow(QStringLiteral("OSD style"), std::nullopt, QStringLiteral("rectangle.3.group"),
                                      stylePicker));
    connect(styles_, &QButtonGroup::idClicked, this, [this](int id) {
        const auto style = id == 1 ? TrayOSDStyle::compact : TrayOSDStyle::windows;
        updateConfig([style](VantrelConfig& changed) { changed.tray.osd.style = style; });
    });

    // Disabling the returned row also disables the switch inside it, so the stored value is shown
    // but cannot be changed by a press.
    addSwitchRow(TraySwitch::hideRedundantSystemItems, QStringLiteral("Hide redundant system items"),
                 platform::toQString(hideRedundantSystemItemsReason),
                 QStringLiteral("menubar.dock.rectangle.badge.record"), config.tray.hideRedundantSystemItems,
                 [this](bool on) {
                     updateConfig([on](VantrelConfig& changed) { changed.tray.hideRedundantSystemItems = on; });
                 })
        ->setEnabled(false);
    // Takes up spare height, so the rows stay together at the top.
    column_->addStretch(1);

    // Needs every switch, tile and picker in place, since it reaches for all of them. Until this
    // call neither picker has a checked segment.
    showConfig(config);
    configObserver_ = features_.model.config.subscribe([this](const VantrelConfig& next) { showConfig(next); });
}

// The widget pointers need no deleting here: Qt's parent chain owns the rows, tiles and button
// groups.
TrayPanelView::~TrayPanelView() = default;

// Makes the switch, wires presses to the given setter, appends the row to column_ and files the
// switch under its TraySwitch for rowSwitch. The row is returned so a caller can place another
// after it or disable it.
SettingRow* TrayPanelView::addSwitchRow(TraySwitch which, const QString& title,
                                        const std::optional<QString>& subtitle, const QString& symbol, bool initial,
                                        std::function<void(bool)> set)
{
    auto* toggle = new ToggleSwitch(QString(), initial);
    // The switch carries no text of its own, so the row's title becomes its name for assistive
    // tools.
    toggle->setAccessibleName(title);
    // Listens to clicked rather than toggled: the setter runs for presses and stays quiet when
    // code calls setChecked. The argument is the state after the press.
    connect(toggle, &QAbstractButton::clicked, this, [set = std::move(set)](bool on) { set(on); });
    auto* row = new SettingRow(title, subtitle, symbol, toggle);
    column_->addWidget(row);
    // emplace keeps the first entry for a key, so each TraySwitch may have one row only.
    switches_.emplace(which, toggle);
    return row;
}

// at() throws for a switch without a row. The constructor adds a row for each TraySwitch value,
// and a new value needs one too.
ToggleSwitch& TrayPanelView::rowSwitch(TraySwitch which) const { return *switches_.at(which); }

std::vector<QAbstractButton*> TrayPanelView::positionSegments() const { return segmentsOf(positions_); }
std::vector<QAbstractButton*> TrayPanelView::styleSegments() const { return segmentsOf(styles_); }

void TrayPanelView::updateConfig(const std::function<void(VantrelConfig&)>& change)
{
    // Works on a copy of the current configuration and hands the whole of it back, so a change to
    // one field keeps the others: turning the OSD off leaves its position and style as they were.
    VantrelConfig changed = features_.model.config.get();
    change(changed);
    features_.model.updateConfig(std::move(changed));
}

// Brings the configuration's controls in line with the given values, both at construction and on
// each published change. Start at login and the three feature switches are left out, as their
// values live elsewhere.
void TrayPanelView::showConfig(const VantrelConfig& config)
{
    const auto set = [this](TraySwitch which, bool on) {
        ToggleSwitch& toggle = rowSwitch(which);
        if (toggle.isChecked() != on) {
            const QSignalBlocker quiet(&toggle);
            toggle.setChecked(on);
        }
    };
    set(TraySwitch::clockFlyout, config.tray.clockFlyout);
    set(TraySwitch::osd, config.tray.osd.enabled);
    set(TraySwitch::hideRedundantSystemItems, config.tray.hideRedundantSystemItems);
    // A tile is on when its id occurs anywhere in the list; neither its place nor a repeated entry
    // matters here.
    const std::vector<TrayTileID>& shown = config.tray.quickToggles;
    for (TrayTileSetting* setting : tiles_)
        setting->setOn(std::find(shown.begin(), shown.end(), setting->tile()) != shown.end());
    // Checking the wanted segment is enough, as the exclusive group unchecks the other.
    positions_->button(config.tray.osd.position == TrayOSDPosition::center ? 1 : 0)->setChecked(true);
    styles_->button(config.tray.osd.style == TrayOSDStyle::compact ? 1 : 0)->setChecked(true);
}

void TrayPanelView::setClipboardHistoryEnabled(bool enabled)
{
    // The history is switched before the row is shown, so a new recorder is built on a history
    // that already has its new state.
    clipboardHistoryEnabled_ = enabled;
    features_.clipboardHistory.setEnabled(enabled);
    showClipboardShortcutRow(enabled);
}

// Adds or removes the shortcut row so that it is there exactly while the history is on. A non-null
// clipboardShortcutRow_ is the record of whether it is.
void TrayPanelView::showClipboardShortcutRow(bool shown)
{
    // A repeated call with the same value changes nothing; without this test a second "on" would
    // add a second row.
    if (shown == (clipboardShortcutRow_ != nullptr))
        return;
    if (!shown) {
        // The recorder goes with its row, and with it any recording.
        delete clipboardShortcutRow_;
        // Both pointers are cleared: the next "on" then builds a new row, and
        // clipboardShortcutRecorder() returns null instead of a deleted widget.
        clipboardShortcutRow_ = nullptr;
        recorder_ = nullptr;
        return;
    }
    // The callbacks below hold this reference to the history itself, which therefore has to
    // outlive the recorder.
    ClipboardHistoryControlling& history = features_.clipboardHistory;
    recorder_ = new HotKeyRecorder([&history] { return history.hotKey(); },
                                   [&history](const std::optional<HotKeyCombo>& hotKey) { history.setHotKey(hotKey); },
                                   clipboardShortcutRejection, features_.keyMonitors);
    clipboardShortcutRow_ = new SettingRow(
        QStringLiteral("Clipboard shortcut"),
        QStringLiteral("Opens the clipboard list. Default Super+V \u2014 the Windows key with V, as on Windows; Ctrl+V still pastes."),
        QStringLiteral("command"), recorder_);
    // The index is looked up instead of fixed. With the header at 0 and the clipboard row at 5,
    // the new row goes in at 6 and pushes the quick toggles down to 7.
    column_->insertWidget(column_->indexOf(clipboardRow_) + 1, clipboardShortcutRow_);
}

} // namespace tervalin::app
