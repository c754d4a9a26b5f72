// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/Views/TaskbarClockView.h"

#include "Platform/UI/Menu.h"

#include <QAbstractButton>
#include <QImage>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace tervalin::app {

// The strip's own buttons besides its cells: the start button, the search
// button in its wide (pill) and compact forms, and the clock that opens the
// tray. Each acts on click through its clicked() signal. Main thread only.

// The application's icon, 34 x 34 in a 40 x 40 button. A right click shows
// the menu that `menu` gives, when it gives one.
class TaskbarStartButton : public QAbstractButton {
    Q_OBJECT

public:
    TaskbarStartButton(QImage icon, QWidget* parent = nullptr);

    std::function<std::optional<platform::Menu>()> menu;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QImage icon_;
};

// Wide: a 168 x 36 pill with the magnifying glass and "Search", whose fill
// and outline brighten while hovered (over 0.12 s). Compact: the glass alone
// in 40 x 36.
class TaskbarSearchButton : public QAbstractButton {
    Q_OBJECT

public:
    TaskbarSearchButton(bool compact, QWidget* parent = nullptr);

    bool isCompact() const { return compact_; }
    bool isHovered() const { return hovered_; }
    // 0 (resting) to 1 (hovered): fill 0.06 to 0.12, outline 0.10 to 0.18.
    double hoverProgress() const { return hoverProgress_; }
    double fillOpacity() const { return 0.06 + 0.06 * hoverProgress_; }
    double outlineOpacity() const { return 0.10 + 0.08 * hoverProgress_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    bool compact_;
    bool hovered_ = false;
    double hoverProgress_ = 0;
    QVariantAnimation* hoverAnimation_;
};

// The clock in a plain button.
class TaskbarClockButton : public QAbstractButton {
    Q_OBJECT

public:
    TaskbarClockButton(bool compact, TaskbarClockView::Clock clock, QWidget* parent = nullptr);

    TaskbarClockView& clock() { return *clock_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TaskbarClockView* clock_;
};

} // namespace tervalin::app
