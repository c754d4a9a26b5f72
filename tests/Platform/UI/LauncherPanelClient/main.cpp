// SPDX-License-Identifier: GPL-3.0-or-later
// launcher-panel-client: the launcher's panel alone on the X display, for the
// end-to-end test of when it counts the focus as gone. It shows the panel,
// titled "Tervalin Launcher", and asks it to take the focus. Once the X
// server gives the panel the focus it prints "focused", then takes Qt's
// activation away from the panel and gives it back at once, as Qt itself
// does for a moment when another window of the program has just lost the
// focus, and prints "flickered". Each time the panel says the focus went
// elsewhere it prints "resigned" and hides the panel, as the launcher does.
// Runs until it is ended.

#include "Platform/UI/QtLauncherPanel.h"
#include "Platform/UI/QtMainQueue.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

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

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    auto queue = std::make_shared<platform::QtMainQueue>();
    platform::QtLauncherPanel panel(queue, new QLabel(QStringLiteral("Launcher")));
    panel.setResignKeyHandler([&panel] {
        say("resigned");
        panel.orderOut();
    });
    panel.setFrame({300, 200, 400, 300});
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
