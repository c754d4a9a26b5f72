// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>
#include <string>

namespace tervalin::app {

// The popover of a text row's send button: the text as a QR code for the
// phone's camera with its caption, or the note that it is too long, and a
// button that sends it over KDE Connect instead. It closes itself before
// calling `onSend`.
class PhoneQRPopover final : public QWidget {
public:
    PhoneQRPopover(std::string text, std::function<void()> onSend, QWidget* parent = nullptr);

    bool showsCode() const { return showsCode_; }
    // The drawn code, 380 pixels wide for its 190-point frame.
    const QImage& codeImage() const { return code_; }

private:
    QImage code_;
    bool showsCode_ = false;
};

} // namespace tervalin::app
