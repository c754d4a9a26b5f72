// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollArea>

namespace tervalin::app {

// The strip of the top bar that holds the tool row. When the window is too
// narrow for the whole row the strip shrinks, down to nothing, and scrolls
// sideways; it shows no scroll bars. A mouse has no sideways wheel, so the
// wheel scrolls the strip whichever way it turns.
class EditorToolScroller : public QScrollArea {
    Q_OBJECT
public:
    explicit EditorToolScroller(QWidget* row, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace tervalin::app
