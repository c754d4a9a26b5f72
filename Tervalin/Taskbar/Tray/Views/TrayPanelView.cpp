#include "Tervalin/Taskbar/Tray/Views/TrayPanelView.h"

#include "Tervalin/App/Shell/MenuBarHidingController.h"
#include "Tervalin/App/Shell/DesktopIconsController.h"
#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Clipboard/ClipboardHistoryControlling.h"
#include "Tervalin/Taskbar/Tray/HotKeyRecorderModel.h"
#include "Tervalin/Taskbar/Tray/TrayQuickToggles.h"
#include "Tervalin/Taskbar/Tray/Views/HotKeyRecorder.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/UI/SymbolRegistry.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/SettingRow.h"
#include "VantrelDesign/StatusDot.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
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
using vantrel::design::VantrelDesignToken;
using vantrel::design::VantrelStatus;

namespace {

QString qText(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

constexpr DesignColor accent(double opacity) { return DesignColor::fixedColor(VantrelDesignToken::Color::brandAccent, opacity); }

TrayCardStyle tileSettingStyle(bool on)
{
    return on ? TrayCardStyle{10, DesignColor::semantic(SemanticStyle::primary, 0.07), accent(0.35), 0.8}
              : TrayCardStyle{10, DesignColor::semantic(SemanticStyle::primary, 0.04),
                              DesignColor::semantic(SemanticStyle::secondary, 0.12), 0.8};
}

// The tile's symbol on its own small rounded square, in the accent while
// the tile is on.
class TileSymbolBox : public QWidget {
public:
    TileSymbolBox(QString symbol, QWidget* parent) : QWidget(parent), symbol_(std::move(symbol)) { setFixedSize(28, 28); }

    void setOn(bool on)
    {
        on_ = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto appearance = vantrel::design::appearanceOf(*this);
        QPainterPath square;
        square.addRoundedRect(QRectF(rect()), 7, 7);
        painter.fillPath(square, vantrel::design::resolve(
                                     on_ ? accent(0.18) : DesignColor::semantic(SemanticStyle::secondary, 0.1),
                                     appearance));
        const QColor color = vantrel::design::resolve(on_ ? accent(1) : DesignColor::semantic(SemanticStyle::secondary),
                                                      appearance);
        const QByteArray name = symbol_.toUtf8();
        platform::SymbolRegistry::standard().paint(painter, QRectF(6.5, 6.5, 15, 15),
                                                   std::string_view(name.constData(), name.size()), color);
    }

private:
    QString symbol_;
    bool on_ = false;
};

// As many columns of tiles, each at least 148 wide and 10 apart, as fit
// side by side.
class AdaptiveTileGrid : public QWidget {
public:
    static constexpr int minimumColumnWidth = 148;
    static constexpr int spacing = 10;

    explicit AdaptiveTileGrid(QWidget* parent = nullptr) : QWidget(parent), grid_(new QGridLayout(this))
    {
        grid_->setContentsMargins(0, 0, 0, 0);
        grid_->setHorizontalSpacing(spacing);
        grid_->setVerticalSpacing(spacing);
    }

    void add(QWidget* tile)
    {
        tiles_.push_back(tile);
        arrange(columnsFor(width()));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        arrange(columnsFor(width()));
    }

private:
    static int columnsFor(int width) { return std::max(1, (width + spacing) / (minimumColumnWidth + spacing)); }

    void arrange(int columns)
    {
        if (columns == columns_ && arranged_ == tiles_.size())
            return;
        for (QWidget* tile : tiles_)
            grid_->removeWidget(tile);
        for (int column = 0; column < std::max(columns, columns_); ++column)
            grid_->setColumnStretch(column, column < columns ? 1 : 0);
        for (std::size_t index = 0; index < tiles_.size(); ++index)
            grid_->addWidget(tiles_[index], static_cast<int>(index) / columns, static_cast<int>(index) % columns);
        columns_ = columns;
        arranged_ = tiles_.size();
    }

    QGridLayout* grid_;
    std::vector<QWidget*> tiles_;
    int columns_ = 0;
    std::size_t arranged_ = 0;
};

// A segmented picker: one checkable button per case, exactly one checked.
QButtonGroup* addSegments(QWidget& holder, const std::vector<QString>& titles, int width, const QString& name)
{
    auto* row = new QHBoxLayout(&holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    holder.setFixedWidth(width);
    holder.setAccessibleName(name);
    auto* group = new QButtonGroup(&holder);
    group->setExclusive(true);
    for (std::size_t index = 0; index < titles.size(); ++index) {
        auto* segment = new QPushButton(titles[index]);
        segment->setCheckable(true);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(segment);
        group->addButton(segment, static_cast<int>(index));
    }
    return group;
}

std::vector<QAbstractButton*> segmentsOf(const QButtonGroup* group)
{
    const QList<QAbstractButton*> buttons = group->buttons();
    return {buttons.begin(), buttons.end()};
}

} // namespace

TrayTileSetting::TrayTileSetting(TrayTileID tile, QWidget* parent)
    : TrayCardButton(tileSettingStyle(false), parent), tile_(tile), dot_(new vantrel::design::StatusDot(VantrelStatus::off))
{
    const TrayTileInfo info = trayTileInfo(tile);
    setObjectName(QStringLiteral("TrayTileSetting"));
    setText(qText(info.title));
    setAccessibleName(qText(info.title));
    setFixedHeight(58);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    symbolBox_ = new TileSymbolBox(qText(info.symbolName), this);
    row->addWidget(symbolBox_);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(new DesignLabel(qText(info.title), FontToken{13, FontWeight::semibold},
                                      DesignColor::semantic(SemanticStyle::primary)));
    titles->addWidget(new DesignLabel(qText(info.settingsSubtitle), FontToken{11, FontWeight::regular},
                                      DesignColor::semantic(SemanticStyle::secondary)));
    row->addLayout(titles);
    row->addStretch(1);
    row->addWidget(dot_);
    passClicksThrough();
}

void TrayTileSetting::setOn(bool on)
{
    on_ = on;
    setStyle(tileSettingStyle(on));
    static_cast<TileSymbolBox*>(symbolBox_)->setOn(on);
    dot_->setStatus(on ? VantrelStatus::active : VantrelStatus::off);
}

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
    content->setMaximumWidth(860);
    auto* holder = new QWidget;
    auto* holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    holderRow->addWidget(content, 1);
    holderRow->addStretch(0);
    scroll->setWidget(holder);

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

    const VantrelConfig& config = features_.model.config.get();
    addSwitchRow(*column_, QStringLiteral("Clock flyout"), QStringLiteral("Adds a menu-bar clock that opens a calendar."),
                 QStringLiteral("calendar"), config.tray.clockFlyout,
                 [this](bool on) { updateConfig([on](VantrelConfig& changed) { changed.tray.clockFlyout = on; }); });
    addSwitchRow(*column_, QStringLiteral("Hide menu bar icons"),
                 QStringLiteral("Adds a divider that tucks the icons to its left out of sight \u2014 like Windows' tray "
                                "overflow. \u2318-drag the divider to choose which icons hide; hover the menu bar to "
                                "peek at them."),
                 QStringLiteral("menubar.rectangle"), menuBarHidingEnabled_, [this](bool on) {
                     menuBarHidingEnabled_ = on;
                     if (features_.setMenuBarHidingEnabled)
                         features_.setMenuBarHidingEnabled(on);
                 });
    addSwitchRow(*column_, QStringLiteral("Hide desktop icons"),
                 QStringLiteral("Hides your desktop icons and parks a small button on the desktop to show or hide them "
                                "anytime \u2014 no trip back here. Your files aren't touched."),
                 QStringLiteral("square.grid.2x2"), desktopIconsButton_, [this](bool on) {
                     desktopIconsButton_ = on;
                     if (features_.setDesktopIconsEnabled)
                         features_.setDesktopIconsEnabled(on);
                 });
    clipboardRow_ = addSwitchRow(*column_, QStringLiteral("Clipboard history"),
                                 QStringLiteral("Keep a list of recent copies you can paste from \u2014 like Windows' "
                                                "Win+V. Opt-in; skips password-manager items."),
                                 QStringLiteral("doc.on.clipboard"), clipboardHistoryEnabled_,
                                 [this](bool on) { setClipboardHistoryEnabled(on); });
    showClipboardShortcutRow(clipboardHistoryEnabled_);

    // The quick toggles the flyout shows.
    auto* toggles = new QVBoxLayout;
    toggles->setSpacing(10);
    toggles->addWidget(new DesignLabel(QStringLiteral("Quick toggles"), FontToken{15, FontWeight::semibold},
                                       DesignColor::semantic(SemanticStyle::primary)));
    auto* grid = new AdaptiveTileGrid;
    for (const TrayTileID tile : vantrel::core::selectableTrayTiles()) {
        auto* setting = new TrayTileSetting(tile);
        connect(setting, &QAbstractButton::clicked, this, [this, setting] {
            features_.model.setTrayTile(setting->tile(), !setting->isOn());
        });
        grid->add(setting);
        tiles_.push_back(setting);
    }
    toggles->addWidget(grid);
    column_->addLayout(toggles);

    addSwitchRow(*column_, QStringLiteral("OSD"),
                 QStringLiteral("Show volume and brightness overlays in the Windows position."),
                 QStringLiteral("slider.horizontal.3"), config.tray.osd.enabled,
                 [this](bool on) { updateConfig([on](VantrelConfig& changed) { changed.tray.osd.enabled = on; }); });

    auto* positionPicker = new QWidget;
    positions_ = addSegments(*positionPicker, {QStringLiteral("Bottom"), QStringLiteral("Center")}, 220,
                             QStringLiteral("OSD position"));
    column_->addWidget(new SettingRow(QStringLiteral("OSD position"), std::nullopt,
                                      QStringLiteral("rectangle.inset.filled"), positionPicker));
    connect(positions_, &QButtonGroup::idClicked, this, [this](int id) {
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

    addSwitchRow(*column_, QStringLiteral("Hide redundant system items"),
                 QStringLiteral("Reserved for the full edge taskbar path."),
                 QStringLiteral("menubar.dock.rectangle.badge.record"), config.tray.hideRedundantSystemItems,
                 [this](bool on) {
                     updateConfig([on](VantrelConfig& changed) { changed.tray.hideRedundantSystemItems = on; });
                 });
    column_->addStretch(1);

    showConfig(config);
    configObserver_ = features_.model.config.subscribe([this](const VantrelConfig& next) { showConfig(next); });
}

TrayPanelView::~TrayPanelView() = default;

SettingRow* TrayPanelView::addSwitchRow(QVBoxLayout& column, const QString& title,
                                        const std::optional<QString>& subtitle, const QString& symbol, bool initial,
                                        std::function<void(bool)> set)
{
    auto* toggle = new ToggleSwitch(QString(), initial);
    toggle->setAccessibleName(title);
    connect(toggle, &QAbstractButton::clicked, this, [set = std::move(set)](bool on) { set(on); });
    auto* row = new SettingRow(title, subtitle, symbol, toggle);
    column.addWidget(row);
    switches_.emplace_back(title, toggle);
    return row;
}

ToggleSwitch* TrayPanelView::rowSwitch(const QString& title) const
{
    for (const auto& [rowTitle, toggle] : switches_) {
        if (rowTitle == title)
            return toggle;
    }
    return nullptr;
}

std::vector<QAbstractButton*> TrayPanelView::positionSegments() const { return segmentsOf(positions_); }
std::vector<QAbstractButton*> TrayPanelView::styleSegments() const { return segmentsOf(styles_); }

void TrayPanelView::updateConfig(const std::function<void(VantrelConfig&)>& change)
{
    VantrelConfig changed = features_.model.config.get();
    change(changed);
    features_.model.updateConfig(std::move(changed));
}

void TrayPanelView::showConfig(const VantrelConfig& config)
{
    const auto set = [this](const QString& title, bool on) {
        if (ToggleSwitch* toggle = rowSwitch(title); toggle && toggle->isChecked() != on) {
            const QSignalBlocker quiet(toggle);
            toggle->setChecked(on);
        }
    };
    set(QStringLiteral("Clock flyout"), config.tray.clockFlyout);
    set(QStringLiteral("OSD"), config.tray.osd.enabled);
    set(QStringLiteral("Hide redundant system items"), config.tray.hideRedundantSystemItems);
    const std::vector<TrayTileID>& shown = config.tray.quickToggles;
    for (TrayTileSetting* setting : tiles_)
        setting->setOn(std::find(shown.begin(), shown.end(), setting->tile()) != shown.end());
    positions_->button(config.tray.osd.position == TrayOSDPosition::center ? 1 : 0)->setChecked(true);
    styles_->button(config.tray.osd.style == TrayOSDStyle::compact ? 1 : 0)->setChecked(true);
}

void TrayPanelView::setClipboardHistoryEnabled(bool enabled)
{
    clipboardHistoryEnabled_ = enabled;
    features_.clipboardHistory.setEnabled(enabled);
    showClipboardShortcutRow(enabled);
}

void TrayPanelView::showClipboardShortcutRow(bool shown)
{
    if (shown == (clipboardShortcutRow_ != nullptr))
        return;
    if (!shown) {
        // The recorder goes with its row, and with it any recording.
        delete clipboardShortcutRow_;
        clipboardShortcutRow_ = nullptr;
        recorder_ = nullptr;
        return;
    }
    ClipboardHistoryControlling& history = features_.clipboardHistory;
    recorder_ = new HotKeyRecorder([&history] { return history.hotKey(); },
                                   [&history](const std::optional<HotKeyCombo>& hotKey) { history.setHotKey(hotKey); },
                                   clipboardShortcutRejection, features_.keyMonitors);
    clipboardShortcutRow_ = new SettingRow(
        QStringLiteral("Clipboard shortcut"),
        QStringLiteral("Opens the clipboard list. Default Win+V (\u2318V) \u2014 just like Windows; Ctrl+V still pastes."),
        QStringLiteral("command"), recorder_);
    column_->insertWidget(column_->indexOf(clipboardRow_) + 1, clipboardShortcutRow_);
}

} // namespace tervalin::app
