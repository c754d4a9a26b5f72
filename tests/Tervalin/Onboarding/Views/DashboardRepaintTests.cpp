// SPDX-License-Identifier: GPL-3.0-or-later
// The dashboard hears every change of the settings, the helpers' health and
// the permissions, and sets all its cards again: what did not change is not
// drawn again.
#include "Support/AppWorld.h"

#include "Tervalin/Onboarding/Views/DashboardView.h"

#include "Platform/Desktop/sim/SimDesktopSessionCheck.h"

#include <QApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace tervalin::onboarding {
namespace {

using vantrel::core::VantrelConfig;

// Counts the paint events of every widget while it is installed.
class PaintCount : public QObject {
public:
    PaintCount() { QApplication::instance()->installEventFilter(this); }
    ~PaintCount() override { QApplication::instance()->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            ++paints;
        return false;
    }
};

TEST(DashboardRepaintTest, AChangeTheDashboardDoesNotShowDrawsNothingAndOneItShowsDrawsAgain)
{
    app::testing::AppWorld world;
    const std::shared_ptr<platform::SimDesktopSessionCheck> session =
        std::make_shared<platform::SimDesktopSessionCheck>();
    auto model = world.makeModel();
    const auto settle = [&] {
        world.scheduler.advance(platform::seconds(0.01));
        QApplication::processEvents();
    };
    const auto change = [&](const std::function<void(VantrelConfig&)>& edit) {
        VantrelConfig config = model->config.get();
        edit(config);
        model->updateConfig(config);
        settle();
    };
    DashboardView dashboard({{*model, world.scheduler}, session, [] { return std::string("Tervalin 2.1 (317)"); }});
    dashboard.resize(900, 760);
    dashboard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dashboard));
    settle();

    {
        PaintCount count;
        change([](VantrelConfig& config) { config.launcher.searchFiles = !config.launcher.searchFiles; });
        EXPECT_EQ(count.paints, 0) << "the launcher's file search shows nowhere on the dashboard";
    }
    {
        PaintCount count;
        change([](VantrelConfig& config) { config.taskbar.enabled = !config.taskbar.enabled; });
        EXPECT_GT(count.paints, 0) << "the taskbar's card shows whether it is on";
    }
}

} // namespace
} // namespace tervalin::onboarding
