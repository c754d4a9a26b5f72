// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

namespace vantrel::design {

// One key of a shortcut, as a small rounded cap with its text. A text too
// wide for the space given shrinks down to 0.8 of its size before it is
// cut; it never wraps.
class KeyCapView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)

public:
    explicit KeyCapView(QString text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    // Spoken as words: every "⌃" becomes "Control ", so "⌃C" is "Control C".
    static QString accessibilityLabel(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace vantrel::design
