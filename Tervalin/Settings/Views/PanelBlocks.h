// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

class QLayout;
class QVBoxLayout;

namespace tervalin::settings {

// A plain widget on a rounded rectangle of one colour: the settings' cards,
// fields and boxes. The colour is asked for at each paint, so it follows the
// window's appearance.
class RoundedFill : public QWidget {
    Q_OBJECT

public:
    RoundedFill(qreal radius, std::function<QColor(const QWidget&)> color, QWidget* parent = nullptr);

    // The colour of most cards and fields: the regular material in the
    // widget's appearance.
    static QColor regularMaterial(const QWidget& widget);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal radius_;
    std::function<QColor(const QWidget&)> color_;
};

// Removes what a layout holds. A widget goes once the event it may be
// handling is over, so a row whose button asks for the rebuild is not
// deleted under the click.
void clearLayout(QLayout& layout);

// A panel's title (18, semibold) over its one-line subtitle (13, secondary).
class PanelHeader : public QWidget {
    Q_OBJECT

public:
    PanelHeader(const QString& title, const QString& subtitle, QWidget* parent = nullptr);
};

// A group of controls: its caption in capitals (10, bold, tertiary) over a
// card on the regular material with 12-point corners, the controls 8 apart
// and padded 12.
class SettingsGroup : public QWidget {
    Q_OBJECT

public:
    explicit SettingsGroup(const QString& title, QWidget* parent = nullptr);
    QString caption() const;
    // Where the group's controls go.
    QVBoxLayout& content() { return *content_; }

private:
    QVBoxLayout* content_;
};

// The panels' frame: a scroll area holding one column, 18 apart, padded
// and capped at a width; `columnLayout` is where the panel puts its parts.
class PanelFrame : public QWidget {
    Q_OBJECT

public:
    PanelFrame(int padding, int maximumWidth, QWidget* parent = nullptr);
    // Fills `panel` edge to edge with a new frame, the panels' usual start.
    static PanelFrame& fill(QWidget& panel, int padding, int maximumWidth);
    QVBoxLayout& column() { return *column_; }

private:
    QVBoxLayout* column_;
};

} // namespace tervalin::settings
