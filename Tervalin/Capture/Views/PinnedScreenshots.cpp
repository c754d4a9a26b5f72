// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/PinnedScreenshots.h"

#include "Tervalin/Capture/PinGeometry.h"

#include "Platform/UI/CapturedImageConversion.h"
#include "Platform/UI/QtDevicePixels.h"
#include "Platform/UI/SymbolView.h"
#include "Platform/UI/X11TaskbarMark.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace tervalin::app {

using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::Size;

namespace {

// Shows each pinned capture in a frameless window of its own and keeps track of the open ones. The
// controller creates a window and holds only a guarded pointer to it, because the window deletes
// itself on closing. Inside the window, a left press either begins a corner resize or arms a move,
// and the release clears both states. Sizes, corners and zoom steps come from pin_geometry, while
// the window turns Qt's events into its arguments and applies the frames it returns. The grips and
// the close button are children shown only while the pointer is over the pin.
constexpr int gripSize = 12;
constexpr int gripInset = 3;
constexpr int closeSize = 22;
constexpr int closeInset = 6;

// Position and size are rounded separately: x 10.6 with width 20.4 becomes 11 and 20.
QRect qRectOf(const Rect& rect)
{
    return QRect(static_cast<int>(std::lround(rect.minX())), static_cast<int>(std::lround(rect.minY())),
                 static_cast<int>(std::lround(rect.width())), static_cast<int>(std::lround(rect.height())));
}

Rect rectOf(const QRect& rect) { return Rect(rect.x(), rect.y(), rect.width(), rect.height()); }

// Prefers the screen the widget is on, then the primary one; the constant serves only when Qt
// reports neither.
double screenWidthOf(const QWidget& widget)
{
    if (QScreen* screen = widget.screen())
        return screen->geometry().width();
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary->geometry().width();
    return 4000;
}

} // namespace

// The pinned window's parts have the linkage of the window that holds them,
// which the header names.

// A small white square at a resizing corner; clicks go through it.
class PinGrip final : public QWidget {
public:
    explicit PinGrip(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(gripSize, gripSize);
        // Presses reach the window beneath, whose cornerAt test decides whether a resize begins;
        // the grip itself is only a picture.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 0, 0, static_cast<int>(0.3 * 255)), 0.5));
        painter.setBrush(QColor(255, 255, 255, static_cast<int>(0.95 * 255)));
        // Half a unit of inset keeps the thin outline inside the widget, where it is not cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
};

// The close button: works on the first click, without activating the pin.
class PinCloseButton final : public QWidget {
public:
    PinCloseButton(std::function<void()> tapped, QWidget* parent) : QWidget(parent), tapped_(std::move(tapped))
    {
        setFixedSize(closeSize, closeSize);
        setToolTip(QStringLiteral("Close (or double-click)"));
        setAccessibleName(QStringLiteral("Close"));
        auto* symbol = new platform::SymbolView(QStringLiteral("xmark.circle.fill"), closeSize, Qt::white, this);
        symbol->setGeometry(rect());
        // The symbol covers the whole button and would otherwise receive the clicks meant for it.
        symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // Accepting keeps the press from passing on to the pin window, which would arm a move or a
    // resize.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the widget that was pressed, even when the pointer has left it.
        // Dragging off the button before letting go therefore does not close the pin.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && tapped_)
            tapped_();
    }

private:
    std::function<void()> tapped_;
};

class PinnedScreenshotWindow final : public QWidget {
public:
    // The image must be non-null, since its width and height are read here; pin() checks this
    // first. pixels_ has to stay declared before image_, which is built from it.
    PinnedScreenshotWindow(platform::SharedImage pixels, std::function<void()> onClose)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                               | Qt::WindowDoesNotAcceptFocus),
          pixels_(std::move(pixels)),
          image_(platform::toQImage(pixels_)),
          onClose_(std::move(onClose))
    {
        setWindowTitle(QString::fromLatin1(PinnedScreenshotController::windowTitle));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Closing schedules the deletion instead of running it on the spot, so the close button
        // can close the pin from within its own release handler.
        setAttribute(Qt::WA_DeleteOnClose);
        // Moves now arrive with no button held as well, which is why mouseMoveEvent looks at the
        // buttons.
        setMouseTracking(true);
        QScreen* primary = QGuiApplication::primaryScreen();
        const double scale = primary ? primary->devicePixelRatio() : 2;
        // Stays empty without a primary screen, so initialSize gets no available area to work
        // with.
        std::optional<Size> visible;
        if (primary)
            visible = Size{static_cast<double>(primary->availableGeometry().width()),
                           static_cast<double>(primary->availableGeometry().height())};
        const Size size = pin_geometry::initialSize(
            {static_cast<double>(pixels_->width), static_cast<double>(pixels_->height)}, scale, visible);
        // The proportions that wheel zoom keeps for the life of the pin; 400 × 300 gives about
        // 1.33. The lower bound on the height avoids a division by zero.
        aspect_ = size.width / std::max(size.height, 1.0);
        const QSize pixelsOnScreen(static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height)));
        resize(pixelsOnScreen);
        // Laid out in the primary screen's own units, placed in its pixels.
        if (primary) {
            const QRect area = primary->availableGeometry();
            // QRect's right() and bottom() name the last pixel inside, hence the + 1. On an area
            // 1920 wide starting at 0, a pin 300 wide gets x = 1919 + 1 - 24 - 300 = 1596, which
            // leaves a margin of 24.
            const QRect frame(QPoint(area.right() + 1 - 24 - pixelsOnScreen.width(),
                                     area.bottom() + 1 - 24 - pixelsOnScreen.height()),
                              pixelsOnScreen);
            platform::placeWindow(*this, platform::deviceRect(frame, *primary));
        }
        close_ = new PinCloseButton([this] { closeOnce(); }, this);
        for (int index = 0; index < 3; ++index)
            grips_.push_back(new PinGrip(this));
        // Needs the button and the grips to exist. Children hidden explicitly stay hidden when the
        // window is shown, so the pin first appears without its controls.
        setControlsShown(false);
    }

    // Runs the close callback once, then closes the window.
    void closeOnce()
    {
        // The member is emptied before the call, so the closeEvent that close() brings about finds
        // nothing left to run.
        if (auto callback = std::exchange(onClose_, {}))
            callback();
        close();
    }

protected:
    // Covers closes that do not come through closeOnce, such as one requested by the window
    // manager.
    void closeEvent(QCloseEvent* event) override
    {
        if (auto callback = std::exchange(onClose_, {}))
            callback();
        QWidget::closeEvent(event);
    }

    // Above the others through the window manager's state; kept off the
    // taskbar and the pager before the window manager takes it on.
    void showEvent(QShowEvent* event) override
    {
        taskbarMark_.beforeMap();
        QWidget::showEvent(event);
    }

    // The grips sit bottom left, bottom right and top right, in that order; the close button takes
    // the top left. In a 300 × 200 pin they are at (3, 185), (285, 185) and (285, 3).
    void resizeEvent(QResizeEvent*) override
    {
        close_->move(closeInset, closeInset);
        grips_[0]->move(gripInset, height() - gripInset - gripSize);
        grips_[1]->move(width() - gripInset - gripSize, height() - gripInset - gripSize);
        grips_[2]->move(width() - gripInset - gripSize, gripInset);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), 6, 6);
        painter.setClipPath(rounded);
        // Letterboxed, never stretched.
        QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                            fitted.height());
        painter.drawImage(target, image_);
        // The clip follows the outer rounded edge and would trim the border's antialiased rim.
        painter.setClipping(false);
        painter.setPen(QPen(QColor(255, 255, 255, static_cast<int>(0.25 * 255)), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

    void enterEvent(QEnterEvent*) override { setControlsShown(true); }
    // Qt sends no leave event when the pointer passes onto a child, so the controls stay while it
    // is over the close button.
    void leaveEvent(QEvent*) override { setControlsShown(false); }

    void mouseDoubleClickEvent(QMouseEvent*) override { closeOnce(); }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const QPointF at = event->position();
        resizeCorner_ = pin_geometry::cornerAt({at.x(), at.y()},
                                               {static_cast<double>(width()), static_cast<double>(height())});
        if (resizeCorner_) {
            // Taken afresh at each corner press, apart from aspect_: a resize keeps the
            // proportions the window has now.
            resizeAspect_ = width() / std::max(1.0, static_cast<double>(height()));
            // Fixed for the whole drag, so every move computes the frame from the same point and
            // rounding does not add up.
            resizeAnchor_ = pin_geometry::resizeAnchor(*resizeCorner_, rectOf(frameGeometry()));
            return;
        }
        movePress_ = event->globalPosition();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (movePress_) {
            // Moved by the window manager, as a title bar would be, once the
            // pointer moves with the button down: a move begun at the press
            // would take the second click of a double-click, which closes
            // the pin, when the window manager starts it after the first
            // click ended.
            if ((event->buttons() & Qt::LeftButton) == 0) {
                // The button came up without a release reaching this window, so the armed move is
                // dropped.
                movePress_.reset();
                return;
            }
            const double moved = (event->globalPosition() - *movePress_).manhattanLength();
            if (moved < QGuiApplication::styleHints()->startDragDistance())
                return;
            // Disarmed before the hand-over, because the window manager may keep the release that
            // would have cleared it.
            movePress_.reset();
            if (QWindow* window = windowHandle())
                window->startSystemMove();
            return;
        }
        if (!resizeCorner_)
            return;
        const QPointF global = event->globalPosition();
        setGeometry(qRectOf(pin_geometry::resizedFrame(*resizeCorner_, resizeAnchor_, {global.x(), global.y()},
                                                       resizeAspect_, screenWidthOf(*this))));
    }

    void mouseReleaseEvent(QMouseEvent*) override
    {
        resizeCorner_.reset();
        movePress_.reset();
    }

    void wheelEvent(QWheelEvent* event) override
    {
        // A pixel delta marks a device with fine scrolling. Otherwise the angle counts, in notches
        // of 120: a delta of 240 is two steps.
        const bool precise = !event->pixelDelta().isNull();
        const auto factor = pin_geometry::wheelZoomFactor(event->pixelDelta().y(), event->angleDelta().y() / 120.0,
                                                          precise);
        if (!factor)
            return;
        setGeometry(qRectOf(pin_geometry::zoomedFrame(rectOf(geometry()), *factor, aspect_, screenWidthOf(*this))));
    }

private:
    void setControlsShown(bool shown)
    {
        close_->setVisible(shown);
        for (QWidget* grip : grips_)
            grip->setVisible(shown);
    }

    platform::SharedImage pixels_;
    QImage image_;
    std::function<void()> onClose_;
    double aspect_ = 1;
    PinCloseButton* close_ = nullptr;
    std::vector<QWidget*> grips_;
    std::optional<int> resizeCorner_;
    std::optional<QPointF> movePress_;
    Point resizeAnchor_;
    double resizeAspect_ = 1;
    platform::X11TaskbarMark taskbarMark_{*this};
};

// Deletes the pins still open. Entries of closed pins are null, and deleting null does nothing.
PinnedScreenshotController::~PinnedScreenshotController()
{
    for (const auto& window : std::exchange(windows_, {}))
        delete window.data();
}

// Closed pins leave null entries until the next pin() sweeps them out, so the list's size would
// count too many.
std::size_t PinnedScreenshotController::count() const
{
    return static_cast<std::size_t>(std::count_if(windows_.begin(), windows_.end(),
                                                  [](const QPointer<PinnedScreenshotWindow>& each) { return !each.isNull(); }));
}

void PinnedScreenshotController::pin(platform::SharedImage image)
{
    // A missing or empty picture opens no window.
    if (!image || image->width <= 0 || image->height <= 0)
        return;
    // A closed pin deletes itself, which clears its entry here.
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                  [](const QPointer<PinnedScreenshotWindow>& each) { return each.isNull(); }),
                   windows_.end());
    // The window has no parent: it lives until it closes or the controller is destroyed. It gets
    // no close callback, as the guarded pointer already tells when it is gone.
    auto* window = new PinnedScreenshotWindow(std::move(image), {});
    windows_.emplace_back(window);
    window->show();
}

} // namespace tervalin::app
