// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>

namespace tervalin::input_settings {

// One key cap of the keyboard settings: short texts ("C", "⌘") on a 30-point
// square cap at 15 points, longer ones ("Esc", "Ctrl") at 12 points on a
// wider cap; lit caps glow in the brand accent with white text.
class VantrelKeycap : public QWidget {
    Q_OBJECT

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF capRect() const;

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
