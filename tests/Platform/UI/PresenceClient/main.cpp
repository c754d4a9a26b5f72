// SPDX-License-Identifier: GPL-3.0-or-later
// presence-client: one window of an application kept out of the taskbar, on
// the X display, for the end-to-end test of how the application's presence
// tells the window manager. It shows the window, titled "Presence Window",
// while the application is an accessory. Each SIGUSR1 turns the application
// regular, or back, and once the main thread has done its part of that it
// prints "regular" or "accessory". A change of the window's PRESENCE_MARK
// property prints "marked" once the main thread has handled every event of
// the window before it: Qt itself reads the window's state on the main
// thread each time it changes. Runs until it is ended.

#include "Platform/UI/QtApplicationPresence.h"
#include "Platform/UI/QtScheduler.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <xcb/xcb.h>

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class MarkWatch final : public QAbstractNativeEventFilter {
public:
    explicit MarkWatch(xcb_atom_t mark) : mark_(mark) {}

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
            && reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == mark_)
            say("marked");
        return false;
    }

private:
    const xcb_atom_t mark_;
};

xcb_atom_t markAtom()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return XCB_ATOM_NONE;
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 13, "PRESENCE_MARK"), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

} // namespace

int main(int argc, char** argv)
{
    // Taken from a descriptor the event loop watches; blocked before any
    // thread starts, so that none of them takes it instead.
    sigset_t wanted;
    sigemptyset(&wanted);
    sigaddset(&wanted, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &wanted, nullptr);
    const int signalDescriptor = signalfd(-1, &wanted, SFD_CLOEXEC);
    if (signalDescriptor < 0)
        return 1;

    QApplication application(argc, argv);
    platform::QtScheduler scheduler;
    platform::QtApplicationPresence presence(scheduler.makeSerialQueue("presence-client.display"));
    MarkWatch marks(markAtom());
    application.installNativeEventFilter(&marks);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Presence Window"));
    window.setGeometry(100, 100, 300, 200);
    window.show();

    QSocketNotifier notifier(signalDescriptor, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        signalfd_siginfo info{};
        if (read(signalDescriptor, &info, sizeof info) != sizeof info)
            return;
        const bool regular = presence.activationPolicy() != platform::ActivationPolicy::regular;
        presence.setActivationPolicy(regular ? platform::ActivationPolicy::regular
                                             : platform::ActivationPolicy::accessory);
        // After the presence's own queued work for this change.
        QMetaObject::invokeMethod(
            &application,
            [regular] { say(regular ? "regular" : "accessory"); },
            Qt::QueuedConnection);
    });
    return QApplication::exec();
}
