// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <chrono>
#include <memory>

namespace platform {

class FocusLossWatch;

// A transient panel anchored to a status item or any other place on screen
// (the tray flyout, a first-run hint). It closes when the user clicks
// elsewhere in the application, presses Escape, or turns to another
// application (which is what a click elsewhere on the desktop does), and
// says so with closed(). Its monitors exist only while it is shown. Main
// thread only.
class Popover : public QWidget {
    Q_OBJECT

public:
    explicit Popover(QWidget* parent = nullptr);
    ~Popover() override;

    // Takes the widget over; it fills the popover.
    void setContentWidget(QWidget* content);
    QWidget* contentWidget() const { return content_; }

    // Shows the popover centred below `anchor` (global coordinates), or
    // above it when the screen has no room below, kept on the anchor's
    // screen, and makes it the active window.
    void showRelativeTo(const QRect& anchor);
    bool isShown() const { return isVisible(); }

    // Whether a monitor closed it no longer than `interval` ago. A click on
    // the status item that opened it closes it through the monitors before
    // the item hears the click; the item asks this so as not to open it again
    // at once.
    bool wasDismissedWithin(std::chrono::milliseconds interval) const;

    // Where a popover of `size` goes for `anchor` on a screen whose free
    // area is `available`.
    static QRect placement(const QRect& anchor, const QSize& size, const QRect& available);

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void dismiss();

    QWidget* content_ = nullptr;
    bool wasActive_ = false;
    std::unique_ptr<FocusLossWatch> focusLoss_;
    QElapsedTimer dismissed_;
};

} // namespace platform
