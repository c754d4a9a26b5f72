// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/QtSnipOverlays.h"

#include "Tervalin/Capture/Views/LiveRegionSelectView.h"
#include "Tervalin/Capture/Views/SnipActionBar.h"
#include "Tervalin/Capture/Views/SnippingSelectionView.h"
#include "Tervalin/Capture/Views/WindowPickerView.h"

#include "Platform/UI/CapturedImageConversion.h"
#include "Platform/UI/PointerGrab.h"
#include "Platform/UI/QtDevicePixels.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace tervalin::app {

using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::Size;

namespace {

constexpr int grabRetryMs = 10;
constexpr int grabPatienceMs = 1000;
// Another client's grab may come and go more than once: on a starved
// machine a second of patience would otherwise pass in a few attempts.
constexpr int grabLeastAttempts = 20;
// The server refuses a grab for a window that is not on screen yet, and on
// a starved machine mapping it can take longer than that patience, which
// therefore counts from when the window shows.
constexpr int mapPatienceMs = 5000;

Rect scaled(const Rect& rect, double factor)
{
    return Rect(rect.minX() * factor, rect.minY() * factor, rect.width() * factor, rect.height() * factor);
}

Point scaled(Point point, double factor) { return {point.x * factor, point.y * factor}; }

// The still stretched over the whole overlay (a full-screen capture).
class StillView final : public QWidget {
public:
    StillView(platform::SharedImage pixels, QWidget* parent)
        : QWidget(parent), image_(platform::toQImage(pixels))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The still replaces what was there: copied, not blended.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(rect(), image_);
    }

private:
    QImage image_;
};

// A picture from elsewhere on a dark backdrop, scaled into its frame with
// a thin light border.
class PresentedView final : public QWidget {
public:
    PresentedView(platform::SharedImage pixels, const Rect& frame, QWidget* parent)
        : QWidget(parent), image_(platform::toQImage(pixels)),
          frame_(frame.minX(), frame.minY(), frame.width(), frame.height())
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(0.88 * 255)));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath rounded;
        rounded.addRoundedRect(frame_, 4, 4);
        painter.save();
        painter.setClipPath(rounded);
        painter.drawImage(frame_, image_);
        painter.restore();
        painter.setPen(QPen(QColor(255, 255, 255, static_cast<int>(0.7 * 255)), 1));
        painter.drawRoundedRect(frame_, 4, 4);
    }

private:
    QImage image_;
    QRectF frame_;
};

// Whether the content covers every pixel of the overlay with the screen's
// still (no backing store of transparency to clear before each paint, a
// window without an alpha channel), or lets the desktop show through.
enum class Cover { opaque, seeThrough };

// The overlay's window over the device pixels of its screen: its content
// fills it; Escape cancels whatever the content does with keys. The capture
// code counts in device pixels from the overlay's top-left corner, its
// content in Qt's units: scale() is the one over the other.
class OverlayWindow final : public QWidget {
public:
    OverlayWindow(const Rect& screen, SnipOverlays::Callbacks callbacks, Cover cover)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint
                               | Qt::WindowStaysOnTopHint),
          callbacks_(std::move(callbacks))
    {
        setWindowTitle(QString::fromLatin1(QtSnipOverlays::windowTitle));
        if (cover == Cover::seeThrough) {
            setAttribute(Qt::WA_TranslucentBackground);
        } else {
            setAttribute(Qt::WA_OpaquePaintEvent);
            setAttribute(Qt::WA_NoSystemBackground);
        }
        setCursor(Qt::CrossCursor);
        setFocusPolicy(Qt::StrongFocus);
        grabRetry_.setSingleShot(true);
        grabRetry_.setInterval(grabRetryMs);
        connect(&grabRetry_, &QTimer::timeout, this, [this] { tryGrab(); });
        place(screen);
    }

    // Covers the device pixels of `screen`.
    void place(const Rect& screen)
    {
        const QRect device(static_cast<int>(screen.minX()), static_cast<int>(screen.minY()),
                           static_cast<int>(screen.width()), static_cast<int>(screen.height()));
        platform::placeWindow(*this, device);
        scale_ = width() > 0 ? static_cast<double>(device.width()) / width() : 1;
        if (content_)
            content_->setGeometry(rect());
    }

    double scale() const { return scale_; }

    void setContent(QWidget* content)
    {
        content_ = content;
        content->setGeometry(rect());
        setFocusProxy(content);
    }

protected:
    // A window cut to what it draws (the live selection) gets the grabbed
    // pointer's presses outside its cut, but Qt hands them to the window
    // rather than to its content: they are passed on, and the moves and
    // release that follow come here too.
    void mousePressEvent(QMouseEvent* event) override { forward(event); }
    void mouseMoveEvent(QMouseEvent* event) override { forward(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { forward(event); }

public:
    // Shows the window and takes the keyboard and the pointer.
    void present()
    {
        // Not activated: the grabs bring the keys here, and the window that
        // had the focus keeps it for after the capture.
        show();
        raise();
        if (content_)
            content_->setFocus();
        mapWait_.start();
        patience_.invalidate();
        attempts_ = 0;
        tryGrab();
    }

    void forward(QMouseEvent* event)
    {
        // What the content ignores comes back up here: it is not sent again.
        if (!content_ || forwarding_)
            return;
        forwarding_ = true;
        QMouseEvent copy(event->type(), content_->mapFrom(this, event->position()), event->scenePosition(),
                         event->globalPosition(), event->button(), event->buttons(), event->modifiers());
        QCoreApplication::sendEvent(content_, &copy);
        forwarding_ = false;
    }
    bool forwarding_ = false;

    void releaseGrabs()
    {
        // A window kept for its next showing tries no grab for this one.
        grabRetry_.stop();
        if (QWindow* window = windowHandle()) {
            window->setKeyboardGrabEnabled(false);
            window->setMouseGrabEnabled(false);
        }
        pointerHeld_ = false;
        keyboardHeld_ = false;
    }

    SnipOverlays::Callbacks& callbacks() { return callbacks_; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && callbacks_.cancelled) {
            callbacks_.cancelled();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    void tryGrab()
    {
        QWindow* window = windowHandle();
        if (!patience_.isValid()) {
            if (window && !window->isExposed() && mapWait_.elapsed() < mapPatienceMs) {
                grabRetry_.start();
                return;
            }
            patience_.start();
        }
        // The pointer first, and what was taken kept from one try to the
        // next: each taking and letting go of the keyboard sends the program
        // with the focus a focus-out and a focus-in, many a second while
        // another client holds the pointer, whereas a refused pointer grab
        // tells nobody anything.
        if (window) {
            pointerHeld_ = pointerHeld_ || platform::takePointer(*window);
            keyboardHeld_ = keyboardHeld_ || (pointerHeld_ && window->setKeyboardGrabEnabled(true));
        }
        if (pointerHeld_ && keyboardHeld_)
            return;
        if (++attempts_ < grabLeastAttempts || patience_.elapsed() < grabPatienceMs) {
            grabRetry_.start();
            return;
        }
        releaseGrabs();
        if (callbacks_.grabRefused)
            std::exchange(callbacks_.grabRefused, {})();
    }

    SnipOverlays::Callbacks callbacks_;
    double scale_ = 1;
    QWidget* content_ = nullptr;
    QTimer grabRetry_;
    QElapsedTimer mapWait_;
    QElapsedTimer patience_;
    int attempts_ = 0;
    bool pointerHeld_ = false;
    bool keyboardHeld_ = false;
};

// Whether an overlay's window stays made, hidden, for the next showing.
enum class Keep { no, yes };

// The controller's handle on one overlay window: dropping it lets the
// grabs go and hides the window, which then goes too unless it is kept
// (later, since the drop may come from inside one of the window's own event
// handlers).
template <typename Base = SnipOverlay>
class QtSnipOverlay : public Base {
public:
    explicit QtSnipOverlay(OverlayWindow* window, Keep keep = Keep::no) : window_(window), keep_(keep) {}

    ~QtSnipOverlay() override
    {
        if (!window_)
            return;
        window_->callbacks() = {};
        window_->releaseGrabs();
        window_->hide();
        if (keep_ == Keep::no)
            window_->deleteLater();
    }

    Size actionBarSize() const override
    {
        const QSize size = SnipActionBar({}, nullptr).sizeHint();
        const int margin = 2 * SnipActionBar::shadowMargin;
        const OverlayWindow* window = window_.data();
        const double scale = window != nullptr ? window->scale() : 1;
        return {(size.width() - margin) * scale, (size.height() - margin) * scale};
    }

    void showActionBar(Point origin, SnipActions actions) override
    {
        OverlayWindow* window = window_.data();
        if (window == nullptr)
            return;
        auto* bar = new SnipActionBar(std::move(actions), window);
        const Point at = scaled(origin, 1 / window->scale());
        bar->move(static_cast<int>(std::lround(at.x)) - SnipActionBar::shadowMargin,
                  static_cast<int>(std::lround(at.y)) - SnipActionBar::shadowMargin);
        bar->show();
        bar->raise();
    }

private:
    QPointer<OverlayWindow> window_;
    Keep keep_;
};

std::unique_ptr<SnipOverlay> present(OverlayWindow* window, QWidget* content)
{
    window->setContent(content);
    window->present();
    return std::make_unique<QtSnipOverlay<>>(window);
}

// The handle on the window picker, whose window is kept: dropping it also
// lets the still go.
class QtWindowPickerOverlay final : public QtSnipOverlay<WindowPickerOverlay> {
public:
    QtWindowPickerOverlay(OverlayWindow* window, WindowPickerView* view)
        : QtSnipOverlay<WindowPickerOverlay>(window, Keep::yes), view_(view)
    {
    }

    ~QtWindowPickerOverlay() override
    {
        if (WindowPickerView* view = view_.data())
            view->end();
    }

    void offerWindows(std::vector<PickableWindow> candidates) override
    {
        if (WindowPickerView* view = view_.data())
            view->offer(std::move(candidates));
    }

private:
    QPointer<WindowPickerView> view_;
};

} // namespace

QtSnipOverlays::QtSnipOverlays() = default;
QtSnipOverlays::~QtSnipOverlays() = default;

std::unique_ptr<SnipOverlay> QtSnipOverlays::showSelection(const Rect& screen, platform::SharedImage still,
                                                           SelectionFinished finished, Callbacks callbacks)
{
    auto* window = new OverlayWindow(screen, callbacks, Cover::opaque);
    auto* view = new SnippingSelectionView(std::move(still), window);
    view->onSelectionFinished = [window, finished = std::move(finished)](Rect selection, Point release) {
        finished(scaled(selection, window->scale()), scaled(release, window->scale()));
    };
    view->onCancel = [window] {
        if (window->callbacks().cancelled)
            window->callbacks().cancelled();
    };
    return present(window, view);
}

std::unique_ptr<SnipOverlay> QtSnipOverlays::showStill(const Rect& screen, platform::SharedImage still,
                                                       Callbacks callbacks)
{
    auto* window = new OverlayWindow(screen, std::move(callbacks), Cover::opaque);
    return present(window, new StillView(std::move(still), window));
}

std::unique_ptr<SnipOverlay> QtSnipOverlays::showPresented(const Rect& screen, platform::SharedImage image,
                                                           const Rect& frame, Callbacks callbacks)
{
    auto* window = new OverlayWindow(screen, std::move(callbacks), Cover::seeThrough);
    return present(window, new PresentedView(std::move(image), scaled(frame, 1 / window->scale()), window));
}

std::unique_ptr<WindowPickerOverlay> QtSnipOverlays::showWindowPicker(const Rect& screen, platform::SharedImage still,
                                                                      WindowPicked picked, Callbacks callbacks)
{
    // Made at the first showing and kept hidden after each: showing it
    // again makes no window, and no buffer to draw it in, anew.
    if (!pickerWindow_) {
        auto* made = new OverlayWindow(screen, {}, Cover::opaque);
        pickerWindow_.reset(made);
        pickerView_ = new WindowPickerView(nullptr, screen, made);
        made->setContent(pickerView_);
    }
    auto* window = static_cast<OverlayWindow*>(pickerWindow_.get());
    window->callbacks() = std::move(callbacks);
    window->place(screen);
    pickerView_->begin(std::move(still), screen);
    pickerView_->onPick = std::move(picked);
    window->present();
    return std::make_unique<QtWindowPickerOverlay>(window, pickerView_);
}

std::unique_ptr<SnipOverlay> QtSnipOverlays::showLiveSelection(const Rect& screen, RegionSelected selected,
                                                               Callbacks callbacks)
{
    auto* window = new OverlayWindow(screen, std::move(callbacks), Cover::seeThrough);
    auto* view = new LiveRegionSelectView(window);
    view->onSelected = [window, selected = std::move(selected)](Rect region) {
        selected(scaled(region, window->scale()));
    };
    view->onCancel = [window] {
        if (window->callbacks().cancelled)
            window->callbacks().cancelled();
    };
    return present(window, view);
}

} // namespace tervalin::app
