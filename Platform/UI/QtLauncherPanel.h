// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/LauncherPanel.h"
#include "Platform/UI/WindowBackground.h"
#include "Platform/UI/X11TaskbarMark.h"
#include "Platform/UI/X11WindowActivation.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>

namespace platform {

class FocusLossWatch;

// The launcher panel as a Qt window: frameless, above normal windows, on
// no taskbar or pager, rounded by a shape mask (corner radius 16). On X11
// it is made active through the window manager as a pager would, so it
// gets the focus even when the request came through another program. The
// fade goes through the window's opacity only while a compositing manager
// runs; without one the panel appears and disappears at once. Neither
// waits on the X server. Main thread only.
class QtLauncherPanel final : public QWidget, public LauncherPanel {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 16;

    // `content` fills the panel and is owned by it.
    QtLauncherPanel(std::shared_ptr<Queue> mainQueue, QWidget* content);
    ~QtLauncherPanel() override;

    void setFrame(const DisplayRect& frame) override;
    DisplayRect frame() const override { return frame_; }
    void orderFrontAndMakeKey() override;
    void orderOut() override;
    bool isVisible() const override { return QWidget::isVisible(); }
    bool isKey() const override;
    void setIgnoresMouseEvents(bool ignores) override;
    void setAlpha(double alpha) override;
    void fadeTo(double alpha, Duration duration, std::function<void()> completion) override;
    void prepareContent() override;
    void setResignKeyHandler(std::function<void()> handler) override { resignKey_ = std::move(handler); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool fades() const;

    std::shared_ptr<Queue> mainQueue_;
    QWidget* content_;
    DisplayRect frame_;
    std::function<void()> resignKey_;
    QPointer<QVariantAnimation> fade_;
    X11TaskbarMark taskbarMark_{*this};
    X11WindowActivation activation_;
    std::unique_ptr<FocusLossWatch> focusLoss_;
    // Painted by the panel, so its first showing at a large scale does not
    // pay for the pages of its fresh buffer one by one.
    WindowBackground background_{*this};
};

} // namespace platform
