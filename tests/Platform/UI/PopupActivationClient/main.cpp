// SPDX-License-Identifier: GPL-3.0-or-later
// popup-activation-client: a window of ours and a popup over whatever the
// user works in, as the clipboard panel opens, for the end-to-end test of
// where the keyboard focus goes when the popup closes. It shows a window
// titled "Popup Owner" holding a line edit and asks it to take the focus;
// once the X server gives it the focus it prints "focused".
//
//   popup-activation-client left|kept
//
// left: once the server has given the focus to another window and Qt has
// heard of it, it opens the popup, a search field in it taking Qt's focus as
// the panel's does, and makes the window Qt's active one again while the
// popup is open: so Qt leaves it when the focus goes just before a popup
// opens or while one is open, since it follows no activation then.
// kept: the window keeps the focus, and it opens the popup alike; from
// then on it prints "deactivated" each time Qt calls the window inactive.
//
// It closes the popup once Qt has heard of the popup's keyboard grab; then
// it asks the window manager to maximize the window, so that the window
// shows maximized only once the window manager has handled whatever the
// close asked of it, and prints "closed". Runs until it is ended.

#include "Platform/UI/PopupActivationGuard.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

bool serverFocusIsOn(WId window)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || window == 0)
        return false;
    xcb_connection_t* connection = x11->connection();
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool on = reply != nullptr && reply->focus == window;
    std::free(reply);
    return on;
}

// The clipboard panel's kind of window: it tells the guard of its close.
class Popup final : public QWidget {
public:
    explicit Popup(const platform::PopupActivationGuard& guard) : QWidget(nullptr, Qt::Popup), guard_(guard)
    {
        auto* layout = new QVBoxLayout(this);
        search = new QLineEdit(this);
        layout->addWidget(search);
        setGeometry(100, 100, 240, 80);
    }

    QLineEdit* search = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        guard_.popupClosing();
        QWidget::closeEvent(event);
    }

private:
    const platform::PopupActivationGuard& guard_;
};

// The window of ours, which can tell when Qt takes its activation away.
class Owner final : public QWidget {
public:
    bool watching = false;

protected:
    void changeEvent(QEvent* event) override
    {
        if (watching && event->type() == QEvent::ActivationChange && !isActiveWindow())
            say("deactivated");
        QWidget::changeEvent(event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const bool left = argc > 1 && std::strcmp(argv[1], "left") == 0;
    platform::PopupActivationGuard guard;

    Owner owner;
    owner.setWindowTitle(QStringLiteral("Popup Owner"));
    auto* field = new QLineEdit(&owner);
    (new QVBoxLayout(&owner))->addWidget(field);
    owner.setGeometry(300, 300, 300, 120);
    owner.show();
    owner.activateWindow();
    field->setFocus();

    Popup popup(guard);
    enum class Step { focusing, waitingForLoss, opening, closing, done };
    Step step = Step::focusing;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        switch (step) {
        case Step::focusing:
            if (!owner.isActiveWindow() || !serverFocusIsOn(owner.winId()))
                return;
            say("focused");
            step = left ? Step::waitingForLoss : Step::opening;
            return;
        case Step::waitingForLoss:
            if (serverFocusIsOn(owner.winId()) || QGuiApplication::focusWindow() != nullptr)
                return;
            step = Step::opening;
            return;
        case Step::opening:
            owner.watching = !left;
            popup.show();
            popup.search->setFocus();
            step = Step::closing;
            return;
        case Step::closing:
            if (QGuiApplication::focusWindow() != popup.windowHandle())
                return;
            if (left)
                QApplication::setActiveWindow(&owner);
            popup.close();
            owner.setWindowState(Qt::WindowMaximized);
            say("closed");
            step = Step::done;
            return;
        case Step::done:
            poll.stop();
            return;
        }
    });
    poll.start(20);
    return QApplication::exec();
}
