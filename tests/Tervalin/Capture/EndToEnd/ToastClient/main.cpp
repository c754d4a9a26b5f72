// SPDX-License-Identifier: GPL-3.0-or-later
// toast-client: the application's toast on the X display, for the
// end-to-end test of its input and focus behaviour. Shows "Saved to Desktop"
// for a minute and prints "shown" once it is on screen; SIGUSR1 hides it
// as a capture does and prints "hidden". Runs until it is ended.

#include "Tervalin/Capture/ToastController.h"
#include "Tervalin/Capture/Views/QtToastPanel.h"

#include "Platform/UI/QtScheduler.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2];

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    platform::QtScheduler scheduler;
    tervalin::app::ToastController toasts(scheduler.mainQueue(),
                                          [] { return std::make_unique<tervalin::app::QtToastPanel>(); });

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return 1;
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        toasts.hideForCapture();
        std::printf("hidden\n");
        std::fflush(stdout);
    });
    std::signal(SIGUSR1, onSignal);

    QTimer::singleShot(0, [&] {
        toasts.present("Saved to Desktop", "checkmark.circle.fill", platform::seconds(60));
        std::printf("shown\n");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
