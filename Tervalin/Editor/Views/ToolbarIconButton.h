// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

#include <string>

namespace tervalin::app {

class EditorTooltipModel;

// A button of the editor's toolbar: its symbol in a 30 × 28 point frame,
// highlighted in the accent colour while active, greyed out and inert while
// disabled, tinted while hovered. Its hover text goes to the editor's own
// tooltip bubble, centred on the button as measured when the pointer
// entered; with no tooltip model it is the system's tooltip instead.
class ToolbarIconButton : public QAbstractButton {
    Q_OBJECT
public:
    ToolbarIconButton(std::string symbol, QString help, EditorTooltipModel* tooltip, QWidget* parent = nullptr);

    static constexpr int faceWidth = 30;
    static constexpr int faceHeight = 28;

    void setActive(bool active);
    bool isActive() const { return active_; }
    // Greys the button out; it then takes no click and shows no hover text.
    void setDisabled(bool disabled);
    bool isHovering() const { return hovering_; }
    const QString& help() const { return help_; }
    // The horizontal centre in the top-level widget's coordinates.
    double centreX() const;

    QSize sizeHint() const override { return {faceWidth, faceHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void hover(bool inside);

    std::string symbol_;
    QString help_;
    EditorTooltipModel* tooltip_;
    bool active_ = false;
    bool hovering_ = false;
};

} // namespace tervalin::app
