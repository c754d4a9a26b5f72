// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace tervalin::settings {

class KeyChordSlot;

// The shortcut sheets' common frame, 520 wide: the title over its
// instruction with Cancel beside them, a card with the recorded keys (the
// sheet adds its buttons to `card` after them), an optional line below the
// card, and Save. The buttons never take the focus or the Return key, so
// every key goes to the recording.
struct CaptureSheetFrame {
    KeyChordSlot* chord;
    QHBoxLayout* card;
    QPushButton* cancel;
    QPushButton* save;
};

CaptureSheetFrame buildCaptureSheetFrame(QDialog& sheet, const QString& title, const QString& instruction,
                                         QWidget* lineBelowCard = nullptr);

// A button of a shortcut sheet: clicked only, never by a key.
QPushButton* captureSheetButton(const QString& text);

} // namespace tervalin::settings
