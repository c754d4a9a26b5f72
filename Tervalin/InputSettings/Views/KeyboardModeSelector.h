// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/KeyboardConfig.h"

#include <QLabel>
#include <QWidget>

#include <functional>

class QPushButton;

namespace platform {
class SymbolView;
}

namespace tervalin::input_settings {

// A section's heading in capitals; the first section has no space above.
class KeyboardSectionLabel : public QLabel {
    Q_OBJECT

public:
    KeyboardSectionLabel(const QString& title, bool first, QWidget* parent = nullptr);
    bool isFirst() const { return first_; }

private:
    bool first_;
};

// The three remap modes as segments over the explanation of the one in
// force. It keeps no mode of its own: a click hands the segment's mode to
// `set`, and the panel shows the stored mode with setMode().
class KeyboardModeSelector : public QWidget {
    Q_OBJECT

public:
    KeyboardModeSelector(vantrel::core::KeyboardMode mode, std::function<void(vantrel::core::KeyboardMode)> set,
                         QWidget* parent = nullptr);

    void setMode(vantrel::core::KeyboardMode mode);
    vantrel::core::KeyboardMode mode() const { return mode_; }
    QPushButton& segment(vantrel::core::KeyboardMode mode) const;
    QLabel& explanation() const { return *explanation_; }
    bool showsCheckMark() const;

private:
    vantrel::core::KeyboardMode mode_;
    std::function<void(vantrel::core::KeyboardMode)> set_;
    QPushButton* segments_[3];
    platform::SymbolView* checkMark_;
    QLabel* explanation_;
};

} // namespace tervalin::input_settings
