// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EditorFixtures.h"

#include "Tervalin/Editor/EditorWindowSession.h"
#include "Tervalin/Editor/ScreenshotEditorController.h"
#include "Tervalin/Editor/ScreenshotEditorRegistry.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/UI/sim/SimApplicationPresence.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using testing::annotation;
using testing::SimEditorWindow;
using testing::solidImage;

// Drives the screenshot editor's controller and window registry with simulated windows, a
// simulated application presence and a virtual scheduler. The fixture opens editors through the
// controller; its window maker records each spec and wires a window's close to the session first
// and the editor second. The callbacks handed to the controller fill counters and lists, which the
// tests read to check how often and in what order things ran. Windows opened through the fixture's
// helper are known by their opening index, starting at 0. Leftover windows are closed while the
// fixture's members still exist, because those callbacks write into them.
struct SizeCase {
    Size image;
    Size content;
};

class ContentSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ContentSize, FitsTheImageUnderTheTopBar)
{
    const Size content = editorContentSize(GetParam().image);
    EXPECT_DOUBLE_EQ(content.width, GetParam().content.width);
    EXPECT_DOUBLE_EQ(content.height, GetParam().content.height);
}

// The expected heights are the fitted picture plus 48. 2000 × 1000 at width 1100 is 550 high,
// giving 598; 2400 × 900 is 412.5 high, giving 460.5. Tall pictures stop at 760 + 48 = 808, and
// narrow ones still get a width of 880. 400 × 300 would need only 348 but gets 360. A picture with
// a zero side takes 880 × 808, so no ratio is needed from it.
INSTANTIATE_TEST_SUITE_P(Cases, ContentSize,
                         ::testing::Values(SizeCase{{2000, 1000}, {1100, 598}}, SizeCase{{400, 300}, {880, 360}},
                                           SizeCase{{1000, 2000}, {880, 808}}, SizeCase{{2400, 900}, {1100, 460.5}},
                                           SizeCase{{3000, 2800}, {880, 808}}, SizeCase{{0, 500}, {880, 808}},
                                           SizeCase{{0, 0}, {880, 808}}));

// The desktop as the editors see it: a window system that focuses what it
// brings forward, and tells a closing window's delegate, after which the
// window's view goes.
class EditorWindows : public ::testing::Test {
protected:
    class Maker final : public EditorWindowMaker {
    public:
        explicit Maker(EditorWindows& desktop) : desktop_(desktop) {}
        std::shared_ptr<EditorWindow> makeWindow(const EditorWindowSpec& spec) override
        {
            auto window = std::make_shared<SimEditorWindow>();
            // Recorded during the controller's open call, so the fixture can read the new editor
            // from the last spec as soon as that call returns.
            desktop_.specs.push_back(spec);
            // The delegate is held weakly, so a window does not keep its session alive, and a
            // close after the session has gone skips windowWillClose. The editor is captured by
            // value and can still be told to disappear.
            window->onClose = [delegate = spec.delegate, editor = spec.editor, &desktop = desktop_] {
                if (const auto session = delegate.lock())
                    session->windowWillClose();
                editor->disappear([&desktop](const EditorState& state) {
                    // Counts how often the editor asks for a rendered picture; the unchanged image
                    // is enough, as only the call matters here.
                    ++desktop.renders;
                    return state.image;
                });
            };
            window->onBroughtForward = [&desktop = desktop_](SimEditorWindow& front) { desktop.focus(&front); };
            return window;
        }

    private:
        EditorWindows& desktop_;
    };

    struct Opened {
        std::shared_ptr<EditorWindowSession> session;
        std::shared_ptr<SimEditorWindow> window;
        std::shared_ptr<ScreenshotEditor> editor;
    };

    Opened open(EditorImage image = solidImage(400, 300))
    {
        auto session = std::make_shared<EditorWindowSession>();
        // Taken before the controller appends its spec, so it equals the position that spec will
        // have. The close and report callbacks carry it to tell windows apart.
        const int index = static_cast<int>(specs.size());
        controller.open(session, std::move(image), "Pelvarin",
                        {[this](const EditorImage&) { ++copies; }, [](const EditorImage&) {},
                         [](const EditorImage&) {}, [this, index] { closed.push_back(index); },
                         [this, index](const EditorImage& edited) { reports.emplace_back(index, edited); }, {}});
        // Relies on a new window being registered last. The cast holds because Maker builds
        // nothing but SimEditorWindow.
        auto window = std::static_pointer_cast<SimEditorWindow>(registry->windows().back());
        return {session, window, specs.back().editor};
    }

    // Windows left open keep their sessions; closing them lets them go.
    ~EditorWindows() override
    {
        // A copy, since closing a window unregisters it and would change the list under the loop.
        const auto open = registry->windows();
        for (const auto& window : open)
            window->close();
    }

    // At most one registered window ends up key; null takes the focus from all of them.
    void focus(SimEditorWindow* front)
    {
        for (const auto& window : registry->windows())
            static_cast<SimEditorWindow&>(*window).key = window.get() == front;
        // Set separately because the window brought forward may not be in the registry yet, and
        // the loop would then miss it.
        if (front)
            front->key = true;
    }

    // Declaration order matters: the registry takes the presence, and the controller takes the
    // registry, maker and scheduler queues, so each must be built before its user.
    platform::VirtualScheduler scheduler;
    platform::SimApplicationPresence presence;
    std::shared_ptr<ScreenshotEditorRegistry> registry = std::make_shared<ScreenshotEditorRegistry>(&presence);
    // Stores only a reference to the fixture, so it can be built before specs, which it uses
    // later.
    Maker maker{*this};
    ScreenshotEditorController controller{registry, maker, scheduler.mainQueue(),
                                          scheduler.makeSerialQueue("pixellation"), &presence};
    std::vector<EditorWindowSpec> specs;
    // Opening indices in the order the close callbacks ran.
    std::vector<int> closed;
    // Opening index and final picture of each edited report.
    std::vector<std::pair<int, EditorImage>> reports;
    int copies = 0;
    int renders = 0;
};

TEST_F(EditorWindows, OpeningShowsTheWindowInFrontAndRegistersIt)
{
    const Opened first = open(solidImage(2000, 1000));
    ASSERT_EQ(specs.size(), 1u);
    EXPECT_EQ(specs[0].title, "Pelvarin");
    EXPECT_EQ(specs[0].contentSize, (Size{1100, 598}));
    EXPECT_EQ(specs[0].minimumSize, (Size{560, 340}));
    EXPECT_TRUE(first.window->key);
    EXPECT_EQ(first.session->window.lock(), first.window);
    // The session owns itself while its window is open, so a caller may drop its own pointer.
    EXPECT_EQ(first.session->selfRetain, first.session);
    EXPECT_EQ(presence.activationPolicy(), platform::ActivationPolicy::regular);

    const Opened second = open();
    EXPECT_EQ(registry->windows(), (ScreenshotEditorRegistry::Windows{first.window, second.window}));
    EXPECT_TRUE(registry->hasKeyWindow());
    // The view hands the caller's actions on.
    first.editor->actions().onCopy(first.editor->document().state().image);
    EXPECT_EQ(copies, 1);
}

TEST_F(EditorWindows, RegisteringAWindowTwiceKeepsOneEntry)
{
    const Opened opened = open();
    // Opening has already registered this window, so this is the second registration.
    registry->registerWindow(opened.window);
    EXPECT_EQ(registry->windows().size(), 1u);
}

TEST_F(EditorWindows, BringAllToFrontCyclesFromTheKeyWindow)
{
    const Opened first = open();
    const Opened second = open();
    // The second window took the focus when it opened; moving it back makes the first the starting
    // point of the cycle, which then wraps round.
    focus(first.window.get());
    registry->bringAllToFront();
    EXPECT_TRUE(second.window->key);
    registry->bringAllToFront();
    EXPECT_TRUE(first.window->key);

    // With no editor window key, the last one opened comes, de-minimised.
    second.editor->actions().onMinimize();
    focus(nullptr);
    EXPECT_FALSE(registry->hasKeyWindow());
    ASSERT_TRUE(second.window->minimized);
    registry->bringAllToFront();
    EXPECT_TRUE(second.window->key);
    EXPECT_FALSE(second.window->minimized);
}

TEST_F(EditorWindows, BringAllToFrontWithOneWindowBringsIt)
{
    const Opened only = open();
    registry->bringAllToFront();
    // Once for opening and once for the registry's call.
    EXPECT_EQ(only.window->broughtForward, 2);
    ScreenshotEditorRegistry empty;
    // Passes by returning: with no windows there is nothing to bring forward.
    empty.bringAllToFront();
}

TEST_F(EditorWindows, ClosingUnregistersAndTellsTheCallerOnce)
{
    const Opened first = open();
    const Opened second = open();
    // Opening had set the regular policy. Changing it by hand shows that closing one editor while
    // another stays open leaves the policy alone.
    presence.setActivationPolicy(platform::ActivationPolicy::accessory);
    first.editor->actions().onDone();
    EXPECT_EQ(registry->windows(), ScreenshotEditorRegistry::Windows{second.window});
    EXPECT_EQ(closed, std::vector<int>{0});
    // Unless this self-reference is dropped, the session would never be freed.
    EXPECT_FALSE(first.session->selfRetain);
    EXPECT_FALSE(first.session->window.lock());
    EXPECT_EQ(presence.activationPolicy(), platform::ActivationPolicy::accessory);
}

struct RepeatCase {
    const char* name;
    // When false, the session's own reference is what keeps it alive until the close.
    bool callerKeepsSession;
    // 0: our close button; 1: the window system's close.
    int firstClose;
    // Same codes as firstClose.
    int secondClose;
};

class RepeatedClose : public EditorWindows, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatedClose, RunsTheCloseActionOnce)
{
    const RepeatCase& c = GetParam();
    Opened opened = open();
    // Watches the session's lifetime without extending it.
    std::weak_ptr<EditorWindowSession> weakSession = opened.session;
    if (!c.callerKeepsSession)
        opened.session.reset();
    const auto closeBy = [&](int how) {
        if (how == 0)
            opened.editor->actions().onDone();
        else
            opened.window->close();
    };
    closeBy(c.firstClose);
    // The test still holds the window and editor, so either route can be used again even after the
    // session has gone.
    closeBy(c.secondClose);
    EXPECT_EQ(closed, std::vector<int>{0}) << c.name;
    EXPECT_TRUE(registry->windows().empty());
    // Without the caller the session is gone with its window.
    EXPECT_EQ(weakSession.expired(), !c.callerKeepsSession) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatedClose,
                         ::testing::Values(RepeatCase{"button twice", false, 0, 0},
                                           RepeatCase{"button twice, session kept", true, 0, 0},
                                           RepeatCase{"system close twice", false, 1, 1},
                                           RepeatCase{"system close then button, session kept", true, 1, 0},
                                           RepeatCase{"button then system close, session kept", true, 0, 1}));

TEST_F(EditorWindows, WindowButtonsDoNothingOnceTheWindowClosed)
{
    const Opened opened = open();
    opened.editor->actions().onZoom();
    EXPECT_TRUE(opened.window->zoomed);
    opened.editor->actions().onDone();
    opened.editor->actions().onMinimize();
    opened.editor->actions().onZoom();
    EXPECT_FALSE(opened.window->minimized);
    // Zooming toggles in the simulated window, so a second zoom getting through would have turned
    // this off.
    EXPECT_TRUE(opened.window->zoomed);
    EXPECT_EQ(opened.window->closes, 1);
}

TEST_F(EditorWindows, EditsAreReportedOnceWhenTheWindowCloses)
{
    const Opened untouched = open();
    const Opened backdrop = open();
    const Opened annotated = open();
    backdrop.editor->document().update([](EditorState& state) { state.backdrop = BackdropStyle::dots; });
    annotated.editor->document().update(
        [](EditorState& state) { state.annotations.push_back(annotation(EditorTool::arrow, {}, {1, 1})); });
    untouched.editor->actions().onDone();
    backdrop.editor->actions().onDone();
    annotated.editor->actions().onDone();
    // Runs the close handler again, so the editor is told to disappear twice but must report once.
    annotated.window->close();
    ASSERT_EQ(reports.size(), 2u);
    // Index 0, the untouched editor, is absent: without an edit there is neither a render nor a
    // report.
    EXPECT_EQ(reports[0].first, 1);
    EXPECT_EQ(reports[1].first, 2);
    EXPECT_EQ(renders, 2);
    // Closing comes first, then the report.
    EXPECT_EQ(closed, (std::vector<int>{0, 1, 2}));
}

TEST_F(EditorWindows, WithoutAnEditedReportNothingIsRendered)
{
    auto session = std::make_shared<EditorWindowSession>();
    // Every callback is left empty, so the edit below has nobody to be reported to.
    controller.open(session, solidImage(10, 10), "Pelvarin", {});
    specs.back().editor->document().update([](EditorState& state) { state.pixelRevision = "R"; });
    registry->windows().back()->close();
    EXPECT_EQ(renders, 0);
}

TEST_F(EditorWindows, ObserversHearWhenTheFocusMovesBetweenEditors)
{
    const Opened first = open();
    std::vector<bool> heard;
    // The returned observation is kept for the whole test. Observing starts after the window
    // opened, so only the two later changes are heard.
    auto observation = registry->observe([&](const auto&) { heard.push_back(registry->hasKeyWindow()); });
    focus(nullptr);
    // The fixture's focus only sets flags; the session must be told by hand, as a window system
    // would do.
    first.session->windowDidChangeKey();
    focus(first.window.get());
    first.session->windowDidChangeKey();
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(EditorWindows, AppearingStartsThePixellatedCopyAndTakesTheFocus)
{
    const Opened opened = open();
    opened.editor->appear();
    EXPECT_TRUE(opened.editor->document().state().editorFocused);
    // The focus is taken at once, but the pixellated copy depends on queued work, which runs here.
    scheduler.runUntilIdle();
    EXPECT_TRUE(opened.editor->document().state().pixelatedImage);
}

} // namespace
} // namespace tervalin::app
