// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/InputSettings/KeyboardTestPreview.h"

#include "Platform/Foundation/Subscription.h"
#include "Platform/UI/KeyDownMonitors.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace platform {
class SymbolView;
}

namespace tervalin::input_settings {

class VantrelKeyCombo;

// "Try it": a text field in which each key press shows what the remapper
// would make of it in an ordinary application. While the field has focus
// one local key monitor watches the presses and passes each one on, so the
// key still types into the field; focus leaving, or the card going, removes
// it. `config` is read at each press.
class KeyboardTestFieldCard : public QWidget {
    Q_OBJECT

public:
    KeyboardTestFieldCard(platform::KeyDownMonitors& monitors, std::function<vantrel::core::VantrelConfig()> config,
                          QWidget* parent = nullptr);

    QLineEdit& field() const { return *field_; }
    const KeyboardTestPreview& preview() const { return preview_; }
    bool isMonitoring() const { return monitor_.isActive(); }
    QString statusText() const;
    QString captionText() const;
    VantrelKeyCombo& inputCaps() const { return *caps_; }
    QString statusSymbol() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void focusChanged(bool focused);
    bool handleKeyDown(const platform::KeyDownEvent& event);
    void refresh();

    platform::KeyDownMonitors& monitors_;
    std::function<vantrel::core::VantrelConfig()> config_;
    KeyboardTestPreview preview_;
    bool focused_ = false;
    platform::Subscription monitor_;
    QLineEdit* field_;
    VantrelKeyCombo* caps_;
    platform::SymbolView* symbol_;
    QLabel* status_;
    QLabel* caption_;
};

} // namespace tervalin::input_settings
