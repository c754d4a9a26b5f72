// SPDX-License-Identifier: GPL-3.0-or-later
// The task manager on a real X server: its window, hot key and backends in
// this process, on Xvfb with openbox and real clients, driven through XTest.
#include "Support/AppWindows.h"
#include "X11Session.h"

#include "Tervalin/TaskManager/Views/AppsTabView.h"
#include "Tervalin/TaskManager/Views/TaskManagerAssembly.h"
#include "Tervalin/TaskManager/Views/TaskManagerQtWindow.h"
#include "Tervalin/TaskManager/Views/TaskTableFrame.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/UI/QtScheduler.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/Support/TestMain/TestOutcome.h"

#include <QApplication>
#include <QTableWidget>

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdlib>

namespace tervalin::app {
namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Session;

X11Session* session = nullptr;

// Polls while the application's events run, so its windows and hot key work.
bool eventuallyWithEvents(const std::function<bool()>& condition)
{
    return eventually([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    });
}

TaskManagerQtWindow* openWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<TaskManagerQtWindow*>(widget); window != nullptr && window->isVisible())
            return window;
    }
    return nullptr;
}

int rowNamed(QTableWidget& table, const QString& fragment)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.item(row, 0) != nullptr && table.item(row, 0)->text().contains(fragment, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

TEST(TaskManagerEndToEndTest, HotKeyOpensListsEndsAndGivesTheFocusBack)
{
    if (session == nullptr)
        GTEST_SKIP() << X11Session::skipReason().value_or("no X session");
    session->startClient({"xlogo", "-geometry", "200x200+1000+50"});
    ASSERT_TRUE(session->waitForActiveClass("XLogo")) << session->logs();
    const auto xlogo = session->state().activeWindow();
    ASSERT_TRUE(xlogo);
    auto& xeyes = session->startClient({"xeyes"});
    ASSERT_TRUE(session->waitForClient("XEyes")) << session->logs();
    auto& xterm = session->startClient({"xterm"});
    ASSERT_TRUE(session->waitForActiveClass("XTerm")) << session->logs();
    const auto xtermWindow = session->state().activeWindow();
    ASSERT_TRUE(xtermWindow);

    platform::QtScheduler scheduler;
    platform::Defaults defaults("com.caldremon.tervalin", std::make_shared<platform::LinuxFileManager>());
    std::vector<std::pair<std::string, bool>> dock;
    auto assembly = TaskManagerAssembly::make(
        scheduler, defaults, [&dock](std::string_view token, bool visible) { dock.emplace_back(token, visible); });
    ASSERT_NE(assembly, nullptr);
    assembly->registerHotKey();

    session->input().chord({XKB_KEY_Control_L, XKB_KEY_Shift_L}, XKB_KEY_Escape);
    std::optional<xcb_window_t> shown;
    ASSERT_TRUE(eventuallyWithEvents([&] {
        shown = testing::viewableWindowTitled(*session, "Task Manager");
        return shown.has_value() && session->state().activeWindow() == shown;
    })) << session->logs();
    EXPECT_EQ(dock, (std::vector<std::pair<std::string, bool>>{{"taskmanager", true}}));

    TaskManagerQtWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    auto* apps = dynamic_cast<AppsTabView*>(window->content());
    ASSERT_NE(apps, nullptr);
    QTableWidget& table = *apps->frame().table();
    ASSERT_TRUE(eventuallyWithEvents([&] {
        return rowNamed(table, QStringLiteral("xterm")) >= 0 && rowNamed(table, QStringLiteral("xeyes")) >= 0;
    })) << "rows: " << table.rowCount();

    // A click on the xeyes row gives the table the keyboard; Return ends it.
    const int row = rowNamed(table, QStringLiteral("xeyes"));
    const QPoint at = table.viewport()->mapToGlobal(table.visualItemRect(table.item(row, 0)).center());
    session->input().movePointer(at.x(), at.y());
    session->input().click();
    ASSERT_TRUE(eventuallyWithEvents([&] { return apps->frame().selectedPid() == xeyes.pid(); }));
    session->input().tap(XKB_KEY_Return);
    EXPECT_TRUE(eventuallyWithEvents([&] { return !xeyes.isRunning(); })) << session->logs();

    // To xlogo and back, as a pager takes the user: as the task manager
    // goes, the window manager itself would hand the focus to xlogo, which
    // had it last, and only the task manager gives it back to the xterm.
    // Asked again until it holds: an activation of ours may still be on its
    // way, and take the focus back once.
    const auto activateAsAPager = [&](xcb_window_t window) {
        return eventuallyWithEvents([&] {
            if (session->state().activeWindow() == window)
                return true;
            testing::activateWindow(*session, window);
            return false;
        });
    };
    ASSERT_TRUE(activateAsAPager(*xlogo)) << session->logs();
    ASSERT_TRUE(activateAsAPager(*shown)) << session->logs();

    testing::closeWindow(*session, *shown);
    EXPECT_TRUE(eventuallyWithEvents([&] { return session->state().activeWindow() == xtermWindow; }))
        << "the xterm has the focus again, not "
        << session->state().title(session->state().activeWindow().value_or(XCB_WINDOW_NONE)).value_or("(none)")
        << "\n" << session->logs();
    EXPECT_FALSE(assembly->controller().state().get().isOpen);
    EXPECT_EQ(dock.back(), (std::pair<std::string, bool>{"taskmanager", false}));
    EXPECT_TRUE(xterm.isRunning());
}

} // namespace
} // namespace tervalin::app

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Queries of the tests (ctest's discovery) need no display.
    if (::testing::GTEST_FLAG(list_tests))
        return tervalin::testing::runAllTests();
    const platform::testing::TemporaryHome home;
    std::unique_ptr<tervalin::testing::X11Session> x11;
    if (!tervalin::testing::X11Session::skipReason()) {
        x11 = std::make_unique<tervalin::testing::X11Session>();
        setenv("DISPLAY", x11->display().c_str(), 1);
        tervalin::app::session = x11.get();
    }
    qputenv("QT_QPA_PLATFORM", x11 ? "xcb" : "offscreen");
    QApplication application(argc, argv);
    return tervalin::testing::runAllTests();
}
