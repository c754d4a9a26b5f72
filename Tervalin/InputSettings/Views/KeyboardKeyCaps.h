// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>

namespace tervalin::input_settings {

// One key cap of the keyboard settings: short texts ("C", "⌘") on a 30-point
// square cap at 15 points, longer ones ("Esc", "Ctrl") at 12 points on a
// wider cap; lit caps glow in the brand accent with white text. Says what
// it draws, as every control that fits its text itself does
// (Platform/UI/FittedText.h).
class VantrelKeycap : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString wholeText READ text)
    Q_PROPERTY(QString shownText READ shownText)
    Q_PROPERTY(qreal textRoom READ textRoom)

public:
    VantrelKeycap(const QString& text, bool glow, QWidget* parent = nullptr);

    QString text() const { return text_; }
    bool glow() const { return glow_; }
    bool isShort() const { return short_; }
    int pointSize() const { return short_ ? 15 : 12; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the text is drawn: the cap, less a wide cap's padding.
    QRectF textRect() const;
    qreal textRoom() const { return textRect().width(); }
    // The text as the cap draws it at its present width: whole, or cut with
    // an ellipsis where even three quarters of its size is too wide.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF capRect() const;
    // The cap's font, made smaller for a text too wide for the room.
    QFont fittedFont() const;

    QString text_;
    bool glow_;
    bool short_;
};

// A chord as a row of caps, 5 apart, all lit or none. No keys, no caps.
class VantrelKeyCombo : public QWidget {
    Q_OBJECT

public:
    VantrelKeyCombo(const QStringList& keys, bool glow, QWidget* parent = nullptr);

    QStringList keys() const { return keys_; }
    bool glow() const { return glow_; }
    // Shows other keys, or the same ones lit or not.
    void setKeys(const QStringList& keys, bool glow);

private:
    QStringList keys_;
    bool glow_;
};

QStringList toQStringList(const std::vector<std::string>& texts);

} // namespace tervalin::input_settings
