// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EditorFixtures.h"

#include "Tervalin/Editor/EditorWindowSession.h"
#include "Tervalin/Editor/ScreenshotEditorController.h"
#include "Tervalin/Editor/ScreenshotEditorRegistry.h"
#include "Tervalin/Editor/Views/EditorCanvasView.h"
#include "Tervalin/Editor/Views/EditorTopBar.h"
#include "Tervalin/Editor/Views/EditorWindowButtons.h"
#include "Tervalin/Editor/Views/QtEditorWindows.h"
#include "Tervalin/Editor/Views/ScreenshotEditorView.h"

#include "Platform/UI/QtScheduler.h"

#include "tests/Platform/UI/EventWaiting.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using platform::testing::runEventsUntil;
using testing::annotation;
using testing::solidImage;

// Opens editor windows through the real controller, registry and window maker, on a scheduler that
// runs in real time, so background work is waited for with runEventsUntil().
class EditorWindow : public ::testing::Test {
protected:
    // The widget pointer does not own anything; it stays good only while a handle to the window is
    // held.
    struct Opened {
        std::shared_ptr<QtEditorWindow> window;
        EditorWindowWidget* widget;
    };

    // The new window is the last in the registry. The cast holds because the fixture's maker is
    // the Qt one. The callbacks capture the fixture, so no window may outlive it.
    Opened open(EditorImage image = solidImage(400, 300))
    {
        controller.open(std::make_shared<EditorWindowSession>(), std::move(image), "Pelvarin",
                        {{}, {}, {}, [this] { ++closes; }, [this](const EditorImage& edited) { reports.push_back(edited); },
                         {}});
        auto window = std::static_pointer_cast<QtEditorWindow>(registry->windows().back());
        return {window, window->widget()};
    }

    // Closes whatever a test left open and runs events until the registry is empty, while the
    // counters that the callbacks write to still exist.
    ~EditorWindow() override
    {
        for (const auto& window : registry->windows())
            window->close();
        runEventsUntil([&] { return registry->windows().empty(); });
    }

    // The controller is built from the scheduler, registry and maker, so they are declared before
    // it and outlive it.
    platform::QtScheduler scheduler;
    std::shared_ptr<ScreenshotEditorRegistry> registry = std::make_shared<ScreenshotEditorRegistry>();
    QtEditorWindowMaker maker;
    ScreenshotEditorController controller{registry, maker, scheduler.mainQueue(),
                                          scheduler.makeSerialQueue("com.caldremon.tervalin.editor.test")};
    int closes = 0;
    std::vector<EditorImage> reports;
};

TEST_F(EditorWindow, OpensFramelessAtItsContentSizeAndRegistered)
{
    const Opened opened = open();
    ASSERT_TRUE(opened.widget);
    EXPECT_TRUE(opened.widget->isVisible());
    EXPECT_TRUE(opened.widget->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(opened.widget->windowTitle(), "Pelvarin");
    // 880 × 360, within the screen, centred on it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // boundedTo() takes the smaller of each dimension: a screen 800 wide and 600 high would give
    // 800 × 360.
    EXPECT_EQ(opened.widget->size(), QSize(880, 360).boundedTo(screen.size()));
    EXPECT_EQ(opened.widget->geometry().center(), screen.center());
    EXPECT_EQ(opened.widget->minimumSize(), QSize(560, 340));
    EXPECT_EQ(registry->windows().size(), 1u);
    // Its view starts the pixellated copy once it is shown.
    auto& editor = opened.widget->editorView()->editor();
    // The copy is not there right after opening, so events run until the state has it.
    EXPECT_TRUE(runEventsUntil([&] { return editor.document().state().pixelatedImage.has_value(); }));
    EXPECT_TRUE(editor.document().state().editorFocused);
    // The canvas is the area below the 48-point top bar.
    EXPECT_EQ(opened.widget->editorView()->topBar()->height(), 48);
    EXPECT_EQ(opened.widget->editorView()->canvas()->height(), opened.widget->height() - 48);
}

TEST_F(EditorWindow, CloseButtonPressedTwiceClosesOnce)
{
    const Opened opened = open();
    QAbstractButton* close = opened.widget->editorView()->topBar()->windowButtons()->closeButton();
    // Three ways to close in a row: a mouse press, a programmatic click and the widget's own
    // close. The later two still have a widget to act on because `opened` holds the window.
    // Nothing was edited, so no image is reported.
    QTest::mouseClick(close, Qt::LeftButton);
    close->click();
    opened.widget->close();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(registry->windows().empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(EditorWindow, ClosingAnEditedEditorReportsItsImage)
{
    Opened opened = open();
    opened.widget->editorView()->editor().document().update(
        [](EditorState& state) { state.annotations.push_back(annotation(EditorTool::arrow, {0.1, 0.1}, {0.9, 0.9})); });
    opened.widget->editorView()->editor().actions().onDone();
    ASSERT_EQ(reports.size(), 1u);
    // The annotation is drawn within the picture, so the reported image keeps the 400 by 300 it
    // was opened with.
    EXPECT_EQ(reports[0].size, (Size{400, 300}));
    EXPECT_EQ(closes, 1);
    // The registry let go of the window, which goes with its last handle.
    EXPECT_EQ(opened.window.use_count(), 1);
    // A QPointer turns null when its object is destroyed. The deletion may wait for the event
    // loop, so events run after the last handle is dropped.
    QPointer<EditorWindowWidget> widget = opened.widget;
    opened.window.reset();
    EXPECT_TRUE(runEventsUntil([&] { return widget.isNull(); }));
}

TEST_F(EditorWindow, MinimiseAndZoomButtonsActOnTheWindow)
{
    const Opened opened = open();
    EditorWindowButtons* buttons = opened.widget->editorView()->topBar()->windowButtons();
    // The same button works both ways: the first click maximises and the second restores.
    buttons->zoomButton()->click();
    EXPECT_TRUE(opened.widget->isMaximized());
    buttons->zoomButton()->click();
    EXPECT_FALSE(opened.widget->isMaximized());
    buttons->minimizeButton()->click();
    EXPECT_TRUE(opened.window->isMinimized());
    // Bringing the windows to the front must also restore a minimised one, or it would stay out of
    // sight.
    registry->bringAllToFront();
    EXPECT_FALSE(opened.window->isMinimized());
    EXPECT_TRUE(opened.widget->isVisible());
}

} // namespace
} // namespace tervalin::app
