// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/Views/QtClipboardPanels.h"

#include "Tervalin/Clipboard/ClipboardPanelPlacement.h"
#include "Tervalin/Clipboard/Views/ClipboardImagePickerView.h"

#include "Platform/Desktop/DisplayList.h"
#include "Platform/UI/PopupActivationGuard.h"
#include "Platform/UI/QtDevicePixels.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace tervalin::app {

namespace {

// A window that tells once, whoever closes it, that it closed. A popup is
// given the guard that keeps its close from activating one of our windows.
class ClosingWindow final : public QWidget {
public:
    ClosingWindow(Qt::WindowFlags flags, std::function<void()> closed,
                  const platform::PopupActivationGuard* activationGuard = nullptr)
        : QWidget(nullptr, flags), closed_(std::move(closed)), activationGuard_(activationGuard)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    // Closing on the controller's word: nobody needs telling.
    void closeQuietly()
    {
        closed_ = nullptr;
        close();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The toolkit closes a popup from here on a press outside it.
        pressedOutside_ = !rect().contains(event->position().toPoint());
        QWidget::mousePressEvent(event);
        pressedOutside_ = false;
    }

    void closeEvent(QCloseEvent* event) override
    {
        // The toolkit also closes every popup when the application goes
        // inactive. The panel never takes the focus, so that says nothing
        // about it, and it comes late: the focus leaving one of our windows
        // just before the hot key would close the panel the key opened.
        if (windowType() == Qt::Popup && closed_ && !pressedOutside_) {
            event->ignore();
            return;
        }
        if (activationGuard_ != nullptr)
            activationGuard_->popupClosing();
        QWidget::closeEvent(event);
    }

    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        // A window the toolkit hides (a press outside the panel, the window
        // manager closing the picker) is closed for good.
        if (auto closed = std::exchange(closed_, nullptr)) {
            closed();
            close();
        }
    }

private:
    std::function<void()> closed_;
    const platform::PopupActivationGuard* activationGuard_;
    bool pressedOutside_ = false;
};

// The displays as Qt knows them, in the display list's form.
std::vector<platform::DisplayScreen> qtScreens(const platform::DesktopSpace& space)
{
    std::vector<platform::DisplayScreen> screens;
    for (const auto& screen : platform::deviceScreens())
        screens.push_back({std::nullopt, platform::toDisplay(screen.frame, space),
                           platform::toDisplay(screen.available, space), screen.scale});
    return screens;
}

// The screen the user works on: the one of the window with the keyboard
// focus (the editor asking for a picture), else the one under the pointer,
// else the primary one.
const QScreen* workingScreen()
{
    if (const QWindow* focused = QGuiApplication::focusWindow(); focused && focused->screen())
        return focused->screen();
    if (const QScreen* underPointer = QGuiApplication::screenAt(QCursor::pos()))
        return underPointer;
    return QGuiApplication::primaryScreen();
}

} // namespace

QtClipboardPanels::QtClipboardPanels(ClipboardHistoryView::Environment environment,
                                     const platform::DisplayList* displays)
    : env_(environment), displays_(displays), activationGuard_(std::make_unique<platform::PopupActivationGuard>())
{
}

QtClipboardPanels::~QtClipboardPanels()
{
    closeHistoryPanel();
    closeImagePicker();
}

void QtClipboardPanels::openHistoryPanel(HistoryCallbacks callbacks)
{
    closeHistoryPanel();
    auto* window = new ClosingWindow(Qt::Popup | Qt::FramelessWindowHint, callbacks.closed, activationGuard_.get());
    window->setObjectName(QStringLiteral("clipboardPanel"));
    auto* view = new ClipboardHistoryView(env_, callbacks.pick, callbacks.closed, window);
    window->layout()->addWidget(view);
    window->setFixedSize(ClipboardHistoryView::fixedSize);

    const QPoint pointer = platform::devicePointer();
    const auto space = displays_ ? displays_->space() : platform::deviceDesktopSpace();
    const auto screens = displays_ ? displays_->screens() : qtScreens(space);
    const auto main = displays_ ? displays_->mainScreen()
                                : (screens.empty() ? std::nullopt : std::optional(screens.front()));
    // The panel's size in the pixels of the screen it opens on.
    const auto devices = platform::deviceScreens();
    const auto* home = platform::deviceScreenAt(pointer, devices);
    const double scale = home != nullptr ? home->scale : 1;
    const QSize size(static_cast<int>(window->width() * scale), static_cast<int>(window->height() * scale));
    const auto origin = clipboardPanelOrigin({double(pointer.x()), double(pointer.y())},
                                             {double(size.width()), double(size.height())}, screens, main, space);
    platform::placeWindow(*window, QRect(QPoint(static_cast<int>(origin.x), static_cast<int>(origin.y)), size));
    window->show();
    view->searchField()->setFocus();
    history_ = window;
    historyView_ = view;
}

void QtClipboardPanels::closeHistoryPanel()
{
    if (auto* window = static_cast<ClosingWindow*>(history_.data()))
        window->closeQuietly();
    history_ = nullptr;
    historyView_ = nullptr;
}

void QtClipboardPanels::openImagePicker(PickerCallbacks callbacks)
{
    closeImagePicker();
    auto* window = new ClosingWindow(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, callbacks.cancel);
    window->setObjectName(QStringLiteral("clipboardImagePicker"));
    window->layout()->addWidget(
        new ClipboardImagePickerView(env_.store, callbacks.pick, callbacks.cancel, env_.thumbnails, window));
    window->setFixedSize(ClipboardImagePickerView::fixedSize);
    if (const QScreen* screen = workingScreen()) {
        const QRect area = platform::deviceRect(screen->availableGeometry(), *screen);
        const QSize size = window->size() * screen->devicePixelRatio();
        // From the corner: QRect::center() rounds down, which would put an
        // even-sized window a pixel above and left of the middle.
        const QPoint corner =
            area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
        platform::placeWindow(*window, QRect(corner, size));
    }
    window->show();
    window->activateWindow();
    picker_ = window;
}

void QtClipboardPanels::closeImagePicker()
{
    if (auto* window = static_cast<ClosingWindow*>(picker_.data()))
        window->closeQuietly();
    picker_ = nullptr;
}

} // namespace tervalin::app
