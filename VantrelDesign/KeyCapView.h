// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/ShrinkToFit.h"

#include <QString>
#include <QWidget>

namespace vantrel::design {

// One key of a shortcut, as a small rounded cap with its text. A text too
// wide for the space given shrinks down to 0.8 of its size before it is
// cut; it never wraps. Says what it draws, as every control that fits its
// text itself does (Platform/UI/FittedText.h).
class KeyCapView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(QString wholeText READ text)
    Q_PROPERTY(QString shownText READ shownText)
    Q_PROPERTY(qreal textRoom READ textRoom)

public:
    explicit KeyCapView(QString text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    // The text as the cap draws it at its present width: whole, or cut with
    // an ellipsis where even 0.8 of its size is too wide for the room.
    QString shownText() const;
    // The width the text has inside the cap's padding.
    qreal textRoom() const;
    // Spoken as words: every "⌃" becomes "Control ", so "⌃C" is "Control C".
    static QString accessibilityLabel(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextFit textFit() const;

    QString text_;
};

} // namespace vantrel::design
