// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <functional>

class QWidget;

namespace platform {

// Tells when one of our windows has lost the keyboard focus to another
// window, for panels that close then. Qt's activation alone says so too
// often on X11: when another of our windows has just lost the focus, Qt's
// delayed deactivation of it can land just after this window's FocusIn and
// take the activation away for a moment. So a loss counts only once the
// server too has taken the focus from the window; a window asked to take
// the focus holds it until the server says otherwise. Elsewhere than on
// X11, Qt's activation is the whole answer. Main thread only.
class FocusLossWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    // `lost` runs once the focus has gone elsewhere while the window is shown.
    FocusLossWatch(QWidget& window, std::function<void()> lost);
    ~FocusLossWatch() override;
    FocusLossWatch(const FocusLossWatch&) = delete;
    FocusLossWatch& operator=(const FocusLossWatch&) = delete;

    // The window is about to be shown and asked to take the focus.
    void expectFocus();
    // The server gives the window the keyboard focus, or is asked to.
    bool holdsFocus() const { return holdsFocus_; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void serverTookFocus();

    QWidget& window_;
    std::function<void()> lost_;
    bool x11_ = false;
    bool holdsFocus_ = false;
    // Qt took the activation away while the server still gave us the focus.
    bool lossPending_ = false;
};

} // namespace platform
