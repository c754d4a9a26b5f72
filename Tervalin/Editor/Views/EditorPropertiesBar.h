// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorStyleCommands.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace tervalin::app {

class ScreenshotEditor;
class EditorPropertyButton;

// The floating capsule on the canvas with the settings of the tool in use,
// or of the annotation being edited or selected: colour, thickness, fill,
// text outline, text size and blur intensity, as the tool has them. Always
// dark. The canvas places and shows it.
class EditorPropertiesBar : public QWidget {
    Q_OBJECT
public:
    explicit EditorPropertiesBar(ScreenshotEditor& editor, QWidget* parent = nullptr);
    ~EditorPropertiesBar() override;

    // The groups shown now; none while the bar has nothing to show.
    const std::optional<PropertiesBarSections>& sections() const { return sections_; }
    // The button with this help text ("Color", "Fill", "Outline", ...).
    EditorPropertyButton* button(const QString& help) const;
    QWidget* colorPopover() const { return colorPopover_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void rebuild();
    void syncPopover();

    ScreenshotEditor& editor_;
    QHBoxLayout* row_;
    std::optional<PropertiesBarSections> sections_;
    QWidget* colorPopover_ = nullptr;
    platform::Subscription observation_;
};

// A control of the properties bar: a symbol (or the colour dot) in a 26 ×
// 26 point frame, white on the dark capsule, in the accent colour on a light
// tint while active.
class EditorPropertyButton : public QWidget {
    Q_OBJECT
public:
    EditorPropertyButton(std::string symbol, QString help, QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return active_; }
    // Draws a dot of this colour instead of a symbol.
    void setDotColor(const QColor& color);
    const QString& help() const { return help_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::string symbol_;
    QString help_;
    bool active_ = false;
    std::optional<QColor> dot_;
};

} // namespace tervalin::app
