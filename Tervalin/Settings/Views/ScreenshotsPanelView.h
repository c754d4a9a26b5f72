// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/ScreenshotPanelRules.h"
#include "Tervalin/Settings/Views/ConfigRows.h"
#include "Tervalin/Settings/Views/SheetSlot.h"
#include "Tervalin/Settings/Views/SliderWithValue.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <array>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace platform {
class KeyDownMonitors;
}

namespace tervalin::app {
class ScreenshotHistorySettings;
}

namespace vantrel::design {
class SettingRow;
class ToggleSwitch;
}

namespace tervalin::settings {

class KeyChordSlot;
class ScreenshotHotKeyCaptureSheet;
class SegmentedPicker;

// The snipping tool's settings: its switch and shortcuts (recorded in a
// sheet and stored unchecked), what a capture does, where and how it is
// saved, the history's own two settings and the capture delay. A file name
// being typed is stored on Return, when the field loses the focus, and when
// the panel goes away.
class ScreenshotsPanelView : public QWidget {
    Q_OBJECT

public:
    struct Environment {
        app::VantrelSettingsModel& model;
        platform::KeyDownMonitors& keyMonitors;
        app::ScreenshotHistorySettings& history;
    };

    explicit ScreenshotsPanelView(Environment environment, QWidget* parent = nullptr);
    ~ScreenshotsPanelView() override;

    // The parts tests and the accessibility bus reach.
    QPushButton& changeButton(HotKeyField field) const;
    QPushButton& clearButton(HotKeyField field) const;
    // The row's shortcut (chord or "Not set") with its buttons.
    QWidget& shortcutControls(HotKeyField field) const;
    QStringList shortcutKeys(HotKeyField field) const;
    bool showsNotSet(HotKeyField field) const;
    QLabel& folderName() const { return *folderName_; }
    QPushButton& resetFolderButton() const { return *resetFolder_; }
    QLineEdit& filenameField() const { return *filename_; }
    vantrel::design::SettingRow& jpegQualityRow() const { return *jpegRow_; }
    QSlider& jpegQualitySlider() const { return jpegQuality_->slider(); }
    QString jpegQualityText() const;
    vantrel::design::ToggleSwitch& historySwitch() const { return *historySwitch_; }
    vantrel::design::SettingRow& historyLimitRow() const { return *limitRow_; }
    SegmentedPicker& historyLimitPicker() const { return *limitPicker_; }
    // The open sheet, if any.
    ScreenshotHotKeyCaptureSheet* sheet() const { return sheet_.get(); }
    std::optional<HotKeyField> editingField() const { return editingField_; }

    // Opens the field's sheet, as its "Change" button does.
    void editShortcut(HotKeyField field);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct ShortcutRow {
        QWidget* controls = nullptr;
        KeyChordSlot* chord = nullptr;
        QLabel* notSet = nullptr;
        QPushButton* change = nullptr;
        QPushButton* clear = nullptr;
    };

    ShortcutRow makeShortcutControls(HotKeyField field);
    void showConfiguration(const vantrel::core::VantrelConfig& configuration);
    void showHistory(bool enabled, std::int64_t limit);
    void commitFilename();
    void closeSheet();

    Environment environment_;
    ConfigRows bindings_;
    std::array<ShortcutRow, hotKeyFields.size()> shortcuts_{};
    QLabel* folderName_ = nullptr;
    QPushButton* resetFolder_ = nullptr;
    QLineEdit* filename_ = nullptr;
    // Typed since the last commit: what the panel's going away stores.
    bool filenameEdited_ = false;
    vantrel::design::SettingRow* jpegRow_ = nullptr;
    SliderWithValue* jpegQuality_ = nullptr;
    vantrel::design::ToggleSwitch* historySwitch_ = nullptr;
    vantrel::design::SettingRow* limitRow_ = nullptr;
    SegmentedPicker* limitPicker_ = nullptr;
    std::optional<HotKeyField> editingField_;
    SheetSlot<ScreenshotHotKeyCaptureSheet> sheet_;
    platform::Subscription configObserver_;
    platform::Subscription historyObserver_;
};

} // namespace tervalin::settings
