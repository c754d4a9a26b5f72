// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/DesignColor.h"

#include <QString>
#include <QWidget>

namespace vantrel::design {

// A short word in a capsule of its own colour: the text in the tint on the
// tint at opacity 0.12. Says what it draws, as every control that fits its
// text itself does (Platform/UI/FittedText.h).
class PillLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(QString wholeText READ text)
    Q_PROPERTY(QString shownText READ shownText)
    Q_PROPERTY(qreal textRoom READ textRoom)

public:
    PillLabel(QString text, DesignColor tint, QWidget* parent = nullptr);

    QString text() const { return text_; }
    // The text as the capsule draws it at its present width: whole, or cut
    // with an ellipsis in a capsule narrower than its text.
    QString shownText() const;
    // The width the text has inside the capsule's padding.
    qreal textRoom() const;
    DesignColor tint() const { return tint_; }
    void setContent(QString text, DesignColor tint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    DesignColor tint_;
};

} // namespace vantrel::design
