// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace tervalin::window_agent {

// One zone button of Snap Layouts: its text on a rounded tint of the accent
// colour, 42 points high, as wide as its row gives it. It acts on the
// press, the first click into a panel that never takes the focus, and has
// no pressed or hover look. Main thread only.
class SnapLayoutButton : public QWidget {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 42;

    SnapLayoutButton(QString title, std::function<void()> handler, QWidget* parent = nullptr);

    const QString& title() const { return title_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const QString title_;
    const std::function<void()> handler_;
};

} // namespace tervalin::window_agent
