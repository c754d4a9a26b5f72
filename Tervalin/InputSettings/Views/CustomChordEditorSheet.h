// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/VantrelConfig.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QPushButton;

namespace vantrel::design {
class ToggleSwitch;
}

namespace tervalin::input_settings {

// "Custom shortcuts" of one application: all thirteen chords, each from
// its Control chord to the Command chord it becomes, with a switch that
// shows the application's rule, else the global rule, else on. A switch
// writes at once through `setChord` (the settings model's setAppChord);
// there is nothing to confirm. The panel calls refresh() when the
// configuration changes.
class CustomChordEditorSheet : public QDialog {
    Q_OBJECT

public:
    using SetChord = std::function<void(vantrel::core::KeyboardChordID, bool, const std::string&)>;

    CustomChordEditorSheet(std::string bundleID, std::function<vantrel::core::VantrelConfig()> config,
                           SetChord setChord, std::function<void()> close, QWidget* parent = nullptr);

    const std::string& bundleID() const { return bundleID_; }
    void refresh();
    vantrel::design::ToggleSwitch& chordSwitch(vantrel::core::KeyboardChordID chord) const;
    QPushButton& doneButton() const { return *done_; }

    // Escape, or the window manager closing it: the close action runs.
    void reject() override;

protected:

private:
    std::string bundleID_;
    std::function<vantrel::core::VantrelConfig()> config_;
    SetChord setChord_;
    std::function<void()> close_;
    std::vector<vantrel::design::ToggleSwitch*> switches_;
    QPushButton* done_;
};

} // namespace tervalin::input_settings
