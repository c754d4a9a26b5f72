// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class QPainter;
class QRegion;
class QWidget;

namespace platform {

// The background of a top-level window without a style sheet, painted by
// the window itself as the first thing of its paintEvent, after the memory
// the paint goes into is made ready.
//
// The toolkit gives a window a drawing buffer shared with the X server at
// its first paint and anew when it grows: width times height times the
// square of the device pixel ratio, four bytes a pixel, 13 MB for a
// 1120 × 720 window at scale 2. Each of its pages is mapped when the paint
// first writes there, and where that is dear (see readyForWriting) the
// first paint of a large scaled window spent most of its time in those
// first writes, most of them the toolkit's own fill of the background,
// before the window could be told. With the background its own, the
// window readies the buffer before anything is drawn into it.
class WindowBackground {
public:
    // Takes the background over from the toolkit (Qt::WA_OpaquePaintEvent).
    explicit WindowBackground(QWidget& window);

    // Readies the memory `painter` draws into once for each new buffer,
    // then fills `region` as the toolkit fills a window's background.
    void paint(QPainter& painter, const QRegion& region);

private:
    QWidget& window_;
    const uchar* readied_ = nullptr;
    qsizetype readiedBytes_ = 0;
};

} // namespace platform
