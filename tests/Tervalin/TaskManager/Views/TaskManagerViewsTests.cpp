// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/Views/AppsTabView.h"
#include "Tervalin/TaskManager/Views/DetailsTabView.h"
#include "Tervalin/TaskManager/Views/PerformanceTabView.h"
#include "Tervalin/TaskManager/Views/TaskManagerQtWindow.h"
#include "Tervalin/TaskManager/Views/TaskTableFrame.h"

#include "Platform/Desktop/sim/SimWorkspace.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/ProcessTable/sim/SimProcessTable.h"
#include "Platform/ProcessTable/sim/SimSystemCounters.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

// Counts closes and ignores the other window callbacks, so a test can check that closing is
// reported exactly once.
struct NoEvents final : TaskManagerWindowEvents {
    int closes = 0;
    void windowWillClose() override { ++closes; }
    void windowDidMiniaturize() override {}
    void windowDidBecomeKey() override {}
    void windowDidResignKey() override {}
};

// Two programs, XTerm as pid 31 and xeyes as pid 32, on simulated services. Time is virtual:
// queued work runs only when a test drives the scheduler.
class TaskManagerViewsTest : public ::testing::Test {
protected:
    TaskManagerViewsTest()
    {
        // Each pid goes in twice, as a running application and as a process record, so that both
        // sources agree on who it is.
        for (const auto& [pid, name] : {std::pair<pid_t, const char*>{31, "XTerm"}, {32, "xeyes"}}) {
            platform::RunningApplication app;
            app.processIdentifier = pid;
            app.localizedName = name;
            workspace.launch(app);
            platform::ProcessRecord record;
            record.identity = {pid, 900};
            record.name = name;
            record.userName = "ann";
            table.put(record);
        }
    }
    // The third and fourth entries name the same process table, once as the owning pointer and
    // once as the object, so signals recorded through either show up in `table`.
    TaskManagerViewServices services()
    {
        return {scheduler, sharedWorkspace, sharedTable, table, counters, readings, ordering};
    }

    // Declared first because the two queues below are made from it; members are built in this
    // order and destroyed in reverse.
    platform::VirtualScheduler scheduler;
    std::shared_ptr<platform::SimWorkspace> sharedWorkspace = std::make_shared<platform::SimWorkspace>();
    // Bound to the object the pointer above owns, so it has to stay below that pointer. The
    // constructor fills the workspace through it.
    platform::SimWorkspace& workspace = *sharedWorkspace;
    std::shared_ptr<platform::SimProcessTable> sharedTable = std::make_shared<platform::SimProcessTable>();
    platform::SimProcessTable& table = *sharedTable;
    platform::SimSystemCounters counters;
    std::shared_ptr<platform::Queue> readings = scheduler.makeSerialQueue("readings");
    std::shared_ptr<platform::Queue> ordering = scheduler.makeSerialQueue("ordering");
};

TEST_F(TaskManagerViewsTest, ReturnEndsTheAppFromAnywhereInTheTabButTheSearchField)
{
    AppsTabView view(services());
    view.show();
    // The rows are checked only after the queued work has run.
    scheduler.runUntilIdle();
    auto& frame = view.frame();
    ASSERT_EQ(frame.table()->rowCount(), 2);
    EXPECT_EQ(frame.count()->text(), QStringLiteral("2 apps"));
    EXPECT_FALSE(frame.endTask()->isEnabled());
    frame.refresh()->setFocus();
    QTest::keyClick(frame.refresh(), Qt::Key_Return);
    EXPECT_TRUE(table.sentSignals.empty()) << "nothing selected";
    // From here a row is selected, so an empty signal list can no longer be put down to having
    // nothing to end.
    frame.table()->selectRow(1);
    EXPECT_TRUE(frame.endTask()->isEnabled());

    frame.search()->setFocus();
    QTest::keyClicks(frame.search(), QStringLiteral("x"));
    QTest::keyClick(frame.search(), Qt::Key_Return);
    EXPECT_TRUE(table.sentSignals.empty()) << "Return in the search field only ends the typing";

    // The casts give both widgets one pointer type, which the braced list needs. One stands for
    // the table, the other for a button with its own handling of keys.
    for (QWidget* focused : {static_cast<QWidget*>(frame.table()), static_cast<QWidget*>(frame.refresh())}) {
        // Sent signals pile up across the rounds, so each round compares with its own start: 0 to
        // 1, then 1 to 2.
        const std::size_t before = table.sentSignals.size();
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Return);
        ASSERT_EQ(table.sentSignals.size(), before + 1) << focused->metaObject()->className();
        EXPECT_EQ(table.sentSignals.back().signal, SIGKILL);
    }
}

TEST_F(TaskManagerViewsTest, TheConfirmationNamesAProcessTheSearchHides)
{
    QString asked;
    // The callback keeps the title it is asked with and answers false, which is a refusal.
    DetailsTabView view(services(), nullptr, {[&asked](const QString& title, const QString&) {
                                                  asked = title;
                                                  return false;
                                              },
                                              {}});
    view.show();
    scheduler.runUntilIdle();
    view.frame().table()->selectRow(0);
    // Read before the search is typed, because afterwards the table has no row left to read it
    // from.
    const int pid = view.frame().selectedPid();
    QTest::keyClicks(view.frame().search(), QStringLiteral("no such process"));
    scheduler.runUntilIdle();
    EXPECT_EQ(view.frame().count()->text(), QStringLiteral("0 processes"));
    view.frame().endTask()->click();
    // With pid 31 selected, the title has to contain "(PID 31)", although the count above is
    // already zero.
    EXPECT_TRUE(asked.contains(QStringLiteral("(PID %1)").arg(pid))) << asked.toStdString();
    EXPECT_TRUE(table.sentSignals.empty()); // cancelled
}

TEST_F(TaskManagerViewsTest, ATabSamplesOnlyWhileShownAndCanBeDestroyedOnScreen)
{
    // Held by pointer so that the test can destroy the view while the scheduler and the simulators
    // still live.
    auto view = std::make_unique<DetailsTabView>(services());
    EXPECT_FALSE(view->monitor().isRunning());
    view->show();
    EXPECT_TRUE(view->monitor().isRunning());
    view->hide();
    EXPECT_FALSE(view->monitor().isRunning());
    view->show();
    // A window destroyed while shown is hidden after its sampler has gone.
    view.reset();
    // Runs five virtual seconds without the view, so that a timer or task still pointing at it
    // would fire here.
    scheduler.advance(platform::seconds(5.0));
}

TEST_F(TaskManagerViewsTest, PerformanceTextsBeforeTheFirstSample)
{
    // Built before the view, and so destroyed after it, since the view reads from it.
    SystemMetricsMonitor metrics(counters, scheduler);
    PerformanceTabView view(metrics, 4);
    EXPECT_EQ(view.headerText(), QStringLiteral("0%"));
    view.select(Metric::gpu);
    // A counter with no reading shows a dash, whereas the metric selected at first shows 0%.
    EXPECT_EQ(view.headerText(), QStringLiteral("—"));
    EXPECT_TRUE(view.statsTexts().contains(QStringLiteral("Not reported")));
    counters.gpu = 57;
    // Sampled by hand, without a timer. The header has to change from the dash to 57% although the
    // metric is not selected again.
    metrics.sample();
    EXPECT_EQ(view.headerText(), QStringLiteral("57%"));
}

TEST_F(TaskManagerViewsTest, TheWindowOpensOnAppsAndRemakesATabWhenChosenAgain)
{
    NoEvents events;
    TaskManagerQtWindow window(services(), events);
    EXPECT_EQ(window.tab(), TaskManagerTab::apps);
    EXPECT_EQ(window.minimumSize(), QSize(620, 460));
    EXPECT_EQ(window.size(), QSize(820, 580));
    window.bringForward();
    scheduler.advance(platform::seconds(3.0));
    // Three virtual seconds leave four entries, which fits one sample at the start and one after
    // each second.
    EXPECT_EQ(window.metrics().history().get().size(), 4U);
    window.choose(TaskManagerTab::details);
    // The cast is how the test tells which tab is on show: it gives null for another kind of view.
    auto* details = dynamic_cast<DetailsTabView*>(window.content());
    ASSERT_NE(details, nullptr);
    QTest::keyClicks(details->frame().search(), QStringLiteral("xe"));
    window.choose(TaskManagerTab::apps);
    window.choose(TaskManagerTab::details);
    // Fetched again because the earlier pointer belongs to the view that was replaced. The empty
    // search field below shows that this one is new, since "xe" was typed into the old one.
    details = dynamic_cast<DetailsTabView*>(window.content());
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->frame().search()->text().isEmpty());
    window.close();
    EXPECT_EQ(events.closes, 1);
    EXPECT_FALSE(window.metrics().isRunning());
}

} // namespace
} // namespace tervalin::app
