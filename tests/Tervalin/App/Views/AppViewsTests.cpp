// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"
#include "Support/ConfigRecoveryRows.h"

#include "Tervalin/App/ClipboardHistorySettings.h"
#include "Tervalin/App/Views/AgentHealthView.h"
#include "Tervalin/App/Views/DesktopIconsToggleView.h"
#include "Tervalin/App/Views/SettingsWindow.h"
#include "Tervalin/Settings/Views/SettingsSidebar.h"
#include "Tervalin/App/Views/ShellArtwork.h"

#include "Tervalin/Taskbar/Views/QtTaskbarDesktop.h"

#include "Platform/SystemSettings/SystemSetting.h"
#include "VantrelCore/Geometry/TaskbarLayout.h"
#include "tests/Support/ShownText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tervalin::app {
namespace {

using testing::AppWorld;

// Checks the drawn artwork by sampling pixels, and the views by what they expose: text, geometry,
// window flags and callbacks. The view tests set values on a model and read the view straight
// afterwards, so they rely on the views following the model without a turn of the event loop.
// Where files, defaults or a clock matter, an AppWorld supplies them and makes the model. What the
// model has to load must be in place before it is made.
TEST(ShellArtwork, TheTaskManagerIconHasItsCardItsFourBarsAndItsBaseline)
{
    const QImage icon = taskManagerIconImage();
    // An assertion that ends the test, since the samples below mean nothing on an image of another
    // size.
    ASSERT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(icon.pixelColor(1, 1).alpha(), 0) << "outside the rounded card";
    // Bars stand on y = 16 (from the bottom): sample each one's middle.
    const std::vector<std::pair<int, QColor>> bars{{15, QColor::fromRgbF(0.2f, 0.72f, 0.46f)},
                                                   {26, QColor::fromRgbF(0.45f, 0.74f, 0.32f)},
                                                   {37, QColor::fromRgbF(0.95f, 0.7f, 0.2f)},
                                                   {48, QColor::fromRgbF(0.93f, 0.42f, 0.3f)}};
    for (const auto& [x, colour] : bars) {
        // Image rows count from the top while the bars are measured from the bottom, so height 20
        // is row 44. All four bars cover it: they stand on 16, and the shortest reaches 30.
        const QColor drawn = icon.pixelColor(x, 64 - 20);
        EXPECT_NEAR(drawn.redF(), colour.redF(), 0.02) << x;
        EXPECT_NEAR(drawn.greenF(), colour.greenF(), 0.02) << x;
    }
    // Height 40 is above the first bar's top at 16 + 14 = 30. Its own green, 0.72 of 255 or about
    // 184, would exceed the limit of 150.
    EXPECT_FALSE(icon.pixelColor(15, 64 - 40).green() > 150) << "the first bar is only 14 high";
    // Height 50 is still inside the last bar, which ends at 16 + 38 = 54; its red is about 237.
    EXPECT_GT(icon.pixelColor(48, 64 - 50).red(), 200) << "the last bar is 38 high";
    EXPECT_GT(icon.pixelColor(32, 64 - 14).lightness(), 100) << "the light baseline";
}

TEST(ShellArtwork, TheTrayIconTheWindowIconAndTheDividerAreDrawnToTheirSizes)
{
    QImage source(10, 10, QImage::Format_ARGB32);
    source.fill(Qt::red);
    const std::string tray = trayIconPng(source, 64);
    // The string carries PNG bytes, which may include zeros, so the length goes along with the
    // pointer.
    QImage decoded = QImage::fromData(reinterpret_cast<const uchar*>(tray.data()), static_cast<int>(tray.size()));
    ASSERT_EQ(decoded.size(), QSize(64, 64));
    EXPECT_EQ(decoded.pixelColor(32, 32), QColor(Qt::red)) << "it keeps its colours";

    // Every window the toolkit makes carries each size of the window icon:
    // the application's icon as drawn (512 pixels square on a screen scaled
    // twice) only in the few small ones.
    QImage large(512, 512, QImage::Format_ARGB32);
    large.fill(Qt::red);
    // Makes the 512 pixels count as 256 points. The icon's sizes below must come out in real
    // pixels whatever ratio the source carries.
    large.setDevicePixelRatio(2.0);
    const QIcon window = windowIcon(large);
    const QList<QSize> sizes{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    EXPECT_EQ(window.availableSizes(), sizes);
    for (const QSize& size : sizes) {
        // Asking for a ratio of 1 keeps the pixmap's pixels equal to the size asked for, on a
        // scaled screen too.
        const QImage pixels = window.pixmap(size, 1.0).toImage();
        EXPECT_EQ(pixels.size(), size);
        EXPECT_EQ(pixels.pixelColor(size.width() / 2, size.height() / 2), QColor(Qt::red)) << size.width();
    }
    // A null source must give a null icon, not five empty pictures.
    EXPECT_TRUE(windowIcon(QImage()).isNull());

    // At scale 2 the bar from 3.25 to 4.75 covers pixels 6.5 to 9.5. Column 8 lies wholly inside
    // it and is opaque, while column 2 lies clear of it.
    const std::string divider = dividerMarkPng(2, Qt::white);
    decoded = QImage::fromData(reinterpret_cast<const uchar*>(divider.data()), static_cast<int>(divider.size()));
    ASSERT_EQ(decoded.size(), QSize(16, 32));
    EXPECT_EQ(decoded.pixelColor(8, 16).alpha(), 255) << "the bar at x 3.25 to 4.75";
    EXPECT_EQ(decoded.pixelColor(2, 16).alpha(), 0);
}

class SettingsWindowTest : public ::testing::Test {
protected:
    // The order of the members matters: the model is made from the world, and the window's
    // callback writes to tokens, so each is declared after what it uses and destroyed before it.
    AppWorld world;
    std::unique_ptr<VantrelSettingsModel> model = world.makeModel();
    std::vector<std::pair<std::string, bool>> tokens;
    SettingsWindow window{[this](std::string_view token, bool visible) { tokens.emplace_back(token, visible); }};
};

TEST_F(SettingsWindowTest, IsMadeOnceAtItsSizeListsTheSectionsAndOnlyHidesWhenClosed)
{
    // Asking for an existing window must not make one; the caller learns from false that it has to
    // call present().
    EXPECT_FALSE(window.orderFrontExistingWindow()) << "none yet";
    model->selectedSection.set(SettingsSection::taskbarDock);
    window.present(*model);
    EXPECT_EQ(window.size(), QSize(1120, 720));
    EXPECT_EQ(window.minimumSize(), QSize(860, 560));
    EXPECT_EQ(window.windowTitle(), "Tervalin");
    EXPECT_EQ(window.sidebar().width(), 236);
    EXPECT_TRUE(window.isVisible());

    // Closing only hides the window, so the next request can show the same one. Each change of
    // visibility is reported, which gives the three tokens below: shown, hidden, shown.
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.orderFrontExistingWindow()) << "kept, shown again";
    EXPECT_EQ(tokens, (std::vector<std::pair<std::string, bool>>{{"settings", true}, {"settings", false},
                                                                 {"settings", true}}));
}

TEST_F(SettingsWindowTest, TheDashboardShowsEachAgentsRecordOrItsProblem)
{
    AgentHealthView view(*model);
    // With neither a record nor an error for the agent, the line says that an answer is awaited.
    EXPECT_EQ(view.lineFor("input-agent"), "Input Helper: waiting for an answer");
    vantrel::ipc::VantrelAgentHealth record;
    record.agentID = "input-agent";
    record.protocolVersion = 5;
    record.appVersion = "1.0.0";
    record.build = "1.0.0";
    record.processID = 4242;
    // The fraction is cut off, not rounded: 12.7 reads as 12 s below.
    record.uptimeSeconds = 12.7;
    model->agentHealth.set({{"input-agent", record}});
    EXPECT_EQ(view.lineFor("input-agent"),
              "Input Helper: running, process 4242, version 1.0.0 (1.0.0), protocol 5, up 12 s");
    model->agentHealthErrors.set({{"window-agent", "Helper response timed out"}});
    EXPECT_EQ(view.lineFor("window-agent"), "Window Helper: Helper response timed out");
    // The record was set once and is logged once, although the errors have changed since and the
    // line has been read.
    EXPECT_EQ(world.logLines("Agent health record: input-agent process 4242").size(), 1u);

    // An error may quote a window's title, a record what a helper sent:
    // each reads as the characters it is.
    const QString title = QStringLiteral("<h1>x</h1> & <b>y</b>");
    model->lastError.set("Could not bring back " + title.toStdString() + ".");
    model->agentHealthErrors.set({{"window-agent", title.toStdString()}});
    QStringList shown;
    // Compares what a reader sees, not the raw string: a label's text may be escaped for rich text
    // or be plain, so its format is passed along. Markup taken as such would lose its tags here
    // and fail the checks below.
    for (const QLabel* label : view.findChildren<QLabel*>())
        shown << tervalin::testing::shownText(label->text(), label->textFormat());
    EXPECT_TRUE(shown.contains(QStringLiteral("Could not bring back ") + title + QStringLiteral(".")))
        << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Window Helper: ") + title)) << shown.join('|').toStdString();
}

class DashboardRecoveryTest : public ::testing::TestWithParam<testing::RecoveryRow> {};

// From the files on disk to the dashboard's text: the load's notice stays
// whatever the launch does next (the configuration's own updates, the dock
// saying it is not available here) until the user dismisses it, which
// cannot be done while nothing can be saved.
TEST_P(DashboardRecoveryTest, TheLoadsNoticeStaysOnTheDashboardUntilTheUserDismissesIt)
{
    const testing::RecoveryRow& row = GetParam();
    AppWorld world;
    // Puts the row's files on disk before the model is made, because making it loads them.
    row.prepare(world);
    // The history keeps its switch off: the launch's copy of it changes the
    // configuration.
    world.defaults->set(std::string(clipboardHistoryEnabledKey), false);
    auto model = world.makeModel();
    AgentHealthView dashboard(*model);
    // Empty for a row whose load gives no notice.
    const std::optional<std::string> expected = testing::expectedRecoveryText(row, world);

    model->start();
    model->mirrorClipboardHistorySettings();
    world.scheduler.advance(platform::seconds(2));
    const std::string dockReport = platform::notAvailableMessage(platform::SystemSetting::dockAutohides);
    // Set last, so that a view with room for one message only would now have lost the load's
    // notice.
    model->lastError.set(dockReport);

    const std::string shown = dashboard.text().toStdString();
    EXPECT_NE(shown.find(dockReport), std::string::npos) << shown;
    // Without a notice the dock's report stands alone, and there is nothing to dismiss.
    if (!expected) {
        EXPECT_EQ(shown.find("Settings "), std::string::npos) << shown;
        return;
    }
    EXPECT_NE(shown.find(*expected), std::string::npos) << shown;

    dashboard.dismissNoticeButton().click();
    const std::string after = dashboard.text().toStdString();
    // One comparison for both kinds of row: the notice is gone after the click exactly when the
    // configuration can be saved, and otherwise stays.
    EXPECT_EQ(after.find(*expected) == std::string::npos, row.persistenceAllowed) << after;
    if (!row.persistenceAllowed) {
        EXPECT_NE(after.find("Changes made now cannot be saved."), std::string::npos) << after;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DashboardRecoveryTest, ::testing::ValuesIn(testing::configRecoveryRows()),
                         [](const auto& row) { return testing::recoveryRowName(row.param); });

TEST(DesktopIconsToggleViewTest, FollowsItsModelAndTapsThroughIt)
{
    // Declared before the view that follows it, so it is still there when the view is destroyed.
    DesktopIconsToggleModel model;
    int taps = 0;
    model.onTap = [&] { ++taps; };
    DesktopIconsToggleView view([] { return vantrel::core::VantrelConfig{}; });
    view.show(model);
    ASSERT_NE(view.button(), nullptr);
    // The model begins with the icons hidden, so the button offers to show them until hidden is
    // set to false.
    EXPECT_EQ(view.button()->text(), "Show desktop icons");
    model.hidden.set(false);
    EXPECT_EQ(view.button()->text(), "Hide desktop icons");
    view.button()->click();
    EXPECT_EQ(taps, 1);
    view.orderOutAndDrop();
    EXPECT_EQ(view.panel(), nullptr);
}

// Part of the desktop, not of the user's work: below the normal windows,
// and above the taskbar strip, 18 points in from the screen's free area.
TEST(DesktopIconsToggleViewTest, LiesBelowNormalWindowsAboveTheStrip)
{
    vantrel::core::VantrelConfig config;
    config.windowsMode = true;
    config.taskbar.enabled = true;
    config.taskbar.position = vantrel::core::TaskbarPosition::bottom;
    DesktopIconsToggleModel model;
    // The callback refers to the local configuration, so the view is given the bottom taskbar set
    // above.
    DesktopIconsToggleView view([&] { return config; });
    view.show(model);
    ASSERT_NE(view.panel(), nullptr);
    const Qt::WindowFlags flags = view.panel()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnBottomHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // The window type is a value under the mask, not a bit of its own: Tool shares bits with other
    // types, so testFlag() could not tell it apart.
    EXPECT_NE(flags & Qt::WindowType_Mask, Qt::Tool) << "a tool window floats over its application's windows";

    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect free = screen->availableGeometry();
    const QRect panel = view.panel()->geometry();
    // QRect::right() is left + width - 1 for both rectangles, so the ones cancel out and the
    // difference is the true gap.
    EXPECT_EQ(free.right() - panel.right(), 18);
    // The strip counts on a screen the window system names (not the test's
    // offscreen one); the placement itself has its own tests.
    const auto identifier = displayIdentifier(*screen);
    const double strip =
        identifier ? vantrel::core::TaskbarLayout::reservedBottomInset(*identifier, config, {*identifier}) : 0;
    // The panel keeps clear of whichever edge is higher on the screen, the strip's or the free
    // area's; the two are not added up. With a screen bottom of 1079, a strip of 48 and a free
    // bottom of 1079, the edge is 1031 and the panel ends at 1013.
    EXPECT_EQ(std::min(screen->geometry().bottom() - static_cast<int>(strip), free.bottom()) - panel.bottom(), 18);
}

} // namespace
} // namespace tervalin::app
