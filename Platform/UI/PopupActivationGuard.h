// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>

namespace platform {

// Keeps the close of a popup that opens over another program's window (the
// clipboard panel) from activating a window of ours. Qt deactivates a window
// of ours only a moment after the X server took the keyboard focus from it,
// and not at all while a popup of ours is open; closing the popup then hands
// Qt's focus back to the window Qt still calls active, which asks the window
// manager to activate it, and the program the user works in loses the focus
// that the popup never took. So the guard follows the server's FocusIn and
// FocusOut on our windows, on Qt's own connection and in their order, and
// before such a popup closes it takes Qt's activation from a window that the
// server no longer gives the focus to. Made before our windows take the
// focus, it has seen where the server puts it; one made later counts none of
// ours as holding the focus until the next change. Elsewhere than on X11 it
// does nothing. Main thread only.
class PopupActivationGuard final : public QAbstractNativeEventFilter {
public:
    PopupActivationGuard();
    ~PopupActivationGuard() override;
    PopupActivationGuard(const PopupActivationGuard&) = delete;
    PopupActivationGuard& operator=(const PopupActivationGuard&) = delete;

    // From the popup's closeEvent, before Qt hands its focus back.
    void popupClosing() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool x11_ = false;
    // The window of ours the server gives the keyboard focus to; 0: none.
    std::uint32_t focused_ = 0;
};

} // namespace platform
