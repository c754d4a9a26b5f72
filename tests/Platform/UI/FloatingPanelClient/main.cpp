// SPDX-License-Identifier: GPL-3.0-or-later
// floating-panel-client: one floating panel on the X display, for the
// end-to-end test of its window-manager hints. The panel, titled "Floating
// Panel", covers 300 x 200 at 100, 100; a press inside prints "pressed" on
// standard output. Runs until it is ended.
// --show-on-signal: the panel's window is made at the start, which then
// prints "ready" once the server has answered all that the making asked;
// the panel is shown first at a SIGUSR1, and its show event prints
// "showing" once the panel has done its part of the show, before the
// toolkit maps the window, after "held <n> ms": how long the show held the
// main thread up to then (tests/Support/HeldTime.h).
// --marked-early, --marked-late: likewise, but an ordinary window titled
// "Marked Window" in the panel's place instead, kept off the taskbar by a
// mark of its own, the process's first. Marked early, the mark asks for
// the atoms before the window is made, at the start; marked late, the
// window is made at the start and the mark asks only at the signal, as the
// window shows.

#include "Platform/UI/FloatingPanel.h"
#include "Platform/UI/X11TaskbarMark.h"
#include "tests/Support/HeldTime.h"

#include <QApplication>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace {

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Once the server has answered every request made so far.
void roundTrip()
{
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
}

// The show asked for at the signal, from the signal on.
tervalin::testing::HeldTime showHeld;

void sayShowing()
{
    if (const auto held = showHeld.takeLine())
        say(held->c_str());
    say("showing");
}

class PressTarget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(40, 40, 44)); }
    void mousePressEvent(QMouseEvent*) override { say("pressed"); }
};

class ReportingPanel final : public platform::FloatingPanel {
protected:
    void showEvent(QShowEvent* event) override
    {
        platform::FloatingPanel::showEvent(event);
        sayShowing();
    }
};

// A window of the ordinary kind, which the window manager would list on the
// taskbar but for its mark.
class MarkedWindow final : public QWidget {
public:
    explicit MarkedWindow(bool markedLate) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setWindowTitle(QStringLiteral("Marked Window"));
        setGeometry(100, 100, 300, 200);
        if (!markedLate)
            mark_.emplace(*this);
        (void)winId();
    }

    void showMarked()
    {
        if (!mark_)
            mark_.emplace(*this);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(40, 40, 44)); }
    void showEvent(QShowEvent* event) override
    {
        mark_->beforeMap();
        QWidget::showEvent(event);
        sayShowing();
    }

private:
    std::optional<platform::X11TaskbarMark> mark_;
};

bool given(int argc, char** argv, const char* option) { return argc > 1 && std::strcmp(argv[1], option) == 0; }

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
    std::unique_ptr<QWidget> window;
    std::function<void()> show;
    if (given(argc, argv, "--marked-early") || given(argc, argv, "--marked-late")) {
        auto marked = std::make_unique<MarkedWindow>(given(argc, argv, "--marked-late"));
        show = [shown = marked.get()] { shown->showMarked(); };
        window = std::move(marked);
    } else {
        auto panel = std::make_unique<ReportingPanel>();
        panel->setWindowTitle(QStringLiteral("Floating Panel"));
        auto* layout = new QVBoxLayout(panel.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new PressTarget);
        panel->setGeometry(100, 100, 300, 200);
        show = [shown = panel.get()] { shown->orderFront(); };
        window = std::move(panel);
    }

    QSocketNotifier notifier(signalDescriptor, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        signalfd_siginfo info{};
        if (read(signalDescriptor, &info, sizeof info) == sizeof info) {
            showHeld.start();
            show();
        }
    });
    if (argc > 1) {
        (void)window->winId();
        roundTrip();
        QTimer::singleShot(0, [] { say("ready"); });
    } else {
        show();
    }
    return QApplication::exec();
}
