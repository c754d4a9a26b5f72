// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/InputSettings/KeyboardExceptionRowData.h"

#include "Platform/Foundation/Subscription.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace platform {
class ApplicationLookup;
class KeyDownMonitors;
class Queue;
} // namespace platform

namespace vantrel::design {
class ToggleSwitch;
}

namespace tervalin::app {
class ApplicationChooser;
class VantrelSettingsModel;
} // namespace tervalin::app

namespace tervalin::input_settings {

class CustomChordEditorSheet;
class KeyboardExceptionRow;
class KeyboardModeSelector;
class KeyboardTestFieldCard;
class KillSwitchCaptureSheet;
class VantrelKeyCombo;

// What the keyboard panel works with besides the settings model.
struct KeyboardPanelEnvironment {
    app::VantrelSettingsModel& model;
    platform::KeyDownMonitors& monitors;
    app::ApplicationChooser& chooser;
    platform::ApplicationLookup& applications;
    // Where the panel hears that the installed applications changed.
    std::shared_ptr<platform::Queue> mainQueue;
};

// The Keyboard section: the header with its status, the remap mode, six
// Control chords, the Control-Alt-Delete switch, the application
// exceptions, the test field and the panic switch. It keeps no copy of the
// configuration: every change goes through the settings model, and each
// published configuration is shown as it comes. The two sheets are its own
// presentation state.
class KeyboardPanelView : public QWidget {
    Q_OBJECT

public:
    explicit KeyboardPanelView(KeyboardPanelEnvironment environment, QWidget* parent = nullptr);
    ~KeyboardPanelView() override;

    // The column's children, top to bottom.
    std::vector<QWidget*> children() const;
    QString headerStatus() const;
    KeyboardModeSelector& modeSelector() const { return *modeSelector_; }
    vantrel::design::ToggleSwitch& chordSwitch(vantrel::core::KeyboardChordID chord) const;
    vantrel::design::ToggleSwitch& controlAltDeleteSwitch() const { return *controlAltDelete_; }
    std::vector<KeyboardExceptionRow*> exceptionRows() const;
    QWidget& addAppButton() const { return *addApp_; }
    KeyboardTestFieldCard& testField() const { return *testField_; }
    VantrelKeyCombo& killSwitchCaps() const { return *killSwitchCaps_; }
    QWidget& killSwitchEditButton() const { return *editKillSwitch_; }

    // The open sheets, if any.
    const std::optional<std::string>& editingCustomBundleID() const { return editingCustomBundleID_; }
    CustomChordEditorSheet* customChordSheet() const { return customSheet_; }
    KillSwitchCaptureSheet* killSwitchSheet() const { return killSheet_; }
    void openCustomChordEditor(const std::string& bundleID);
    void openKillSwitchSheet();

private:
    void showConfig(const vantrel::core::VantrelConfig& config);
    void showExceptions(const vantrel::core::VantrelConfig& config);
    void closeCustomChordEditor();
    void closeKillSwitchSheet();

    KeyboardPanelEnvironment environment_;
    std::vector<QWidget*> children_;
    QLabel* status_ = nullptr;
    KeyboardModeSelector* modeSelector_ = nullptr;
    QLabel* hotKeyConflicts_ = nullptr;
    std::map<vantrel::core::KeyboardChordID, std::pair<vantrel::design::ToggleSwitch*, QLabel*>> chords_;
    vantrel::design::ToggleSwitch* controlAltDelete_ = nullptr;
    QVBoxLayout* exceptions_ = nullptr;
    QWidget* addApp_ = nullptr;
    KeyboardTestFieldCard* testField_ = nullptr;
    VantrelKeyCombo* killSwitchCaps_ = nullptr;
    QWidget* editKillSwitch_ = nullptr;
    std::optional<std::string> editingCustomBundleID_;
    CustomChordEditorSheet* customSheet_ = nullptr;
    KillSwitchCaptureSheet* killSheet_ = nullptr;
    std::vector<KeyboardExceptionRowData> shownRows_;
    platform::Subscription configObserver_;
    platform::Subscription applicationsObserver_;
};

} // namespace tervalin::input_settings
