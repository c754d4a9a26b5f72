// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QVBoxLayout;

namespace platform {
class Defaults;
class KeyDownMonitors;
} // namespace platform

namespace vantrel::design {
class SettingRow;
class ToggleSwitch;
} // namespace vantrel::design

namespace tervalin::app {

class ClipboardHistoryControlling;
class HotKeyRecorder;
class TrayTileSetting;
class VantrelSettingsModel;

// What the Tray settings change besides the configuration: three features
// of the application that keep their switches in its defaults.
struct TrayPanelFeatures {
    VantrelSettingsModel& model;
    // Where the menu-bar hiding and desktop-icon switches are read from
    // when a panel is made.
    const platform::Defaults& defaults;
    std::function<void(bool)> setMenuBarHidingEnabled;
    std::function<void(bool)> setDesktopIconsEnabled;
    ClipboardHistoryControlling& clipboardHistory;
    // The clipboard shortcut's recorder listens here.
    platform::KeyDownMonitors& keyMonitors;
};

// The switches of the Tray section.
enum class TraySwitch {
    clockFlyout,
    menuBarHiding,
    desktopIcons,
    clipboardHistory,
    osd,
    hideRedundantSystemItems,
    startAtLogin,
};

// The settings window's "Tray" section: whether Tervalin starts at login,
// the clock flyout, menu-bar hiding,
// desktop icons, the clipboard history with its shortcut, the flyout's
// quick toggles, the on-screen display and the reserved system-items
// switch. Configuration controls read the published configuration and
// change it through the model; the three feature switches are read once,
// when the panel is made, and then follow only their own presses. The
// settings window makes a new panel each time the section is chosen.
class TrayPanelView : public QWidget {
    Q_OBJECT

public:
    explicit TrayPanelView(TrayPanelFeatures features, QWidget* parent = nullptr);
    ~TrayPanelView() override;

    vantrel::design::ToggleSwitch& rowSwitch(TraySwitch which) const;
    std::vector<TrayTileSetting*> tileSettings() const { return tiles_; }
    // The segments of the "OSD position" and "OSD style" pickers.
    std::vector<QAbstractButton*> positionSegments() const;
    std::vector<QAbstractButton*> styleSegments() const;
    // The clipboard shortcut's recorder while its row is there.
    HotKeyRecorder* clipboardShortcutRecorder() const { return recorder_; }

private:
    vantrel::design::SettingRow* addSwitchRow(TraySwitch which, const QString& title,
                                             const std::optional<QString>& subtitle, const QString& symbol,
                                             bool initial, std::function<void(bool)> set);
    void updateConfig(const std::function<void(vantrel::core::VantrelConfig&)>& change);
    void showConfig(const vantrel::core::VantrelConfig& config);
    void setClipboardHistoryEnabled(bool enabled);
    void showClipboardShortcutRow(bool shown);

    TrayPanelFeatures features_;
    bool menuBarHidingEnabled_;
    bool clipboardHistoryEnabled_;
    bool desktopIconsButton_;
    QVBoxLayout* column_ = nullptr;
    std::map<TraySwitch, vantrel::design::ToggleSwitch*> switches_;
    vantrel::design::SettingRow* clipboardRow_ = nullptr;
    vantrel::design::SettingRow* clipboardShortcutRow_ = nullptr;
    HotKeyRecorder* recorder_ = nullptr;
    std::vector<TrayTileSetting*> tiles_;
    QButtonGroup* positions_ = nullptr;
    QButtonGroup* styles_ = nullptr;
    platform::Subscription configObserver_;
    platform::Subscription startsAtLoginObserver_;
};

} // namespace tervalin::app
