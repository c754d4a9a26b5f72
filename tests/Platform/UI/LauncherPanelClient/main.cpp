// SPDX-License-Identifier: GPL-3.0-or-later
// launcher-panel-client: the launcher's panel alone on the X display, for the
// end-to-end tests of when it counts the focus as gone and of what its
// opening and its fades wait on. It shows the panel, titled "Tervalin
// Launcher", and asks it to take the focus. Once the X server gives the
// panel the focus it prints "focused", then takes Qt's activation away from
// the panel and gives it back at once, as Qt itself does for a moment when
// another window of the program has just lost the focus, and prints
// "flickered". Each time the panel says the focus went elsewhere it prints
// "resigned" and hides the panel, as the launcher does. Runs until it is
// ended.
// --on-signal: the panel is made at the start instead, which then prints
// "window <id>" and "ready" once the server has answered all that the
// making asked; from then on it prints "settled" for each message of type
// _TERVALIN_SETTLE sent to that window, once it has handled every event
// that came before and the server has answered all it was asked. Each
// SIGUSR1 takes the launcher's next step, opening
// and closing in turn: an opening fades the panel in from nothing as it is
// ordered front and made key, and its Show event prints "showing" once the
// panel has done its part of the show, before the toolkit's own (which
// waits on the server); a closing fades it out and, once the fade has
// ended, prints "faded" and orders it out. Before "showing", and once a
// closing has asked for its fade, it prints "held <n> ms": how long the
// step held the main thread up to then (tests/Support/HeldTime.h).
// Each SIGUSR2 sets the panel's alpha to one half and prints "half" once
// the server has the window's opacity.

#include "Platform/UI/QtLauncherPanel.h"
#include "Platform/UI/QtMainQueue.h"
#include "tests/Support/HeldTime.h"
#include "tests/Support/SettleReport/SettleReport.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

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

// Once the server has answered every request made so far.
void roundTrip()
{
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
}

// The part of a step started last, from its start on.
tervalin::testing::HeldTime stepHeld;

void sayHeld()
{
    if (const auto held = stepHeld.takeLine())
        say(held->c_str());
}

class ShowReport final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            sayHeld();
            say("showing");
        }
        return false;
    }
};

// The launcher's steps, one a signal, as --on-signal describes them.
int runOnSignals(QApplication& application, platform::QtLauncherPanel& panel, int signalDescriptor)
{
    const auto window = static_cast<xcb_window_t>(panel.winId());
    tervalin::testing::SettleReport settleReport([window] { return window; });
    application.installNativeEventFilter(&settleReport);
    std::printf("window %u\n", window);
    std::fflush(stdout);
    roundTrip();
    ShowReport showReport;
    panel.installEventFilter(&showReport);
    bool opens = true;
    QSocketNotifier notifier(signalDescriptor, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        signalfd_siginfo info{};
        if (read(signalDescriptor, &info, sizeof info) != sizeof info)
            return;
        if (info.ssi_signo == SIGUSR2) {
            panel.setAlpha(0.5);
            roundTrip();
            say("half");
        } else if (std::exchange(opens, !opens)) {
            stepHeld.start();
            panel.setAlpha(0);
            panel.orderFrontAndMakeKey();
            panel.fadeTo(1, std::chrono::milliseconds(150), {});
        } else {
            stepHeld.start();
            panel.fadeTo(0, std::chrono::milliseconds(150), [&panel] {
                say("faded");
                panel.orderOut();
                panel.setAlpha(1);
            });
            sayHeld();
        }
    });
    QTimer::singleShot(0, [] { say("ready"); });
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Taken from a descriptor the event loop watches; blocked before any
    // thread starts, so that none of them takes them instead.
    sigset_t wanted;
    sigemptyset(&wanted);
    sigaddset(&wanted, SIGUSR1);
    sigaddset(&wanted, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &wanted, nullptr);
    const int signalDescriptor = signalfd(-1, &wanted, SFD_CLOEXEC);
    if (signalDescriptor < 0)
        return 1;

    QApplication application(argc, argv);
    auto queue = std::make_shared<platform::QtMainQueue>();
    platform::QtLauncherPanel panel(queue, new QLabel(QStringLiteral("Launcher")));
    panel.setResignKeyHandler([&panel] {
        say("resigned");
        panel.orderOut();
    });
    panel.setFrame({300, 200, 400, 300});
    if (argc > 1 && std::strcmp(argv[1], "--on-signal") == 0)
        return runOnSignals(application, panel, signalDescriptor);
    panel.orderFrontAndMakeKey();

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!panel.isActiveWindow() || !serverFocusIsOn(panel.winId()))
            return;
        poll.stop();
        say("focused");
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(&panel);
        say("flickered");
    });
    poll.start(20);
    return QApplication::exec();
}
