// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Accessibility/AccessibilityNames.h"
#include "Platform/Accessibility/AccessibilityReads.h"
#include "Platform/Accessibility/sim/SimAccessibility.h"
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Desktop/sim/SimWorkspace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

using Attr = AccessibilityAttribute;

// Made-up identifiers: they only tie elements to an application in the simulated tree.
constexpr pid_t finderPid = 101;
constexpr pid_t editorPid = 202;

// Turns a literal into a std::string, so that an attribute's value is held as text. A bare pointer
// could also convert to bool, which is another type these values take.
std::string text(const char* value) { return value; }

// Builds a small tree of elements that the tests query and change. Members are initialised in the
// order they are declared, so trust and workspace must stay ahead of ax, and a parent ahead of its
// children.
class SimAccessibilityTest : public ::testing::Test {
protected:
    // Shared with the simulation, so a test can withdraw trust while handles are in use.
    std::shared_ptr<SimProcessTrust> trust = std::make_shared<SimProcessTrust>(true, true);
    SimWorkspace workspace;
    SimAccessibility ax{trust, workspace};

    // Finder with one window; inside it a toolbar with a title text, and a
    // list with one row.
    AccessibilityElement finder = ax.addApplication(finderPid, "Finder");
    // Covers x 100 to 900 and y 100 to 700. The hit tests depend on these numbers and on those of
    // the elements inside.
    AccessibilityElement window = ax.addElement(finder, {{text("AXRole"), text("AXWindow")},
                                                         {text("AXTitle"), text("Documents")},
                                                         {text("AXPosition"), AccessibilityPoint{100, 100}},
                                                         {text("AXSize"), AccessibilitySize{800, 600}}});
    // The window's top strip, y 100 to 152; the list begins exactly where it ends.
    AccessibilityElement toolbar = ax.addElement(window, {{text("AXRole"), text("AXToolbar")},
                                                          {text("AXPosition"), AccessibilityPoint{100, 100}},
                                                          {text("AXSize"), AccessibilitySize{800, 52}}});
    // Covers x 400 to 490 and y 110 to 130, so it lies wholly inside the toolbar.
    AccessibilityElement titleText = ax.addElement(toolbar, {{text("AXRole"), text("AXStaticText")},
                                                             {text("AXValue"), text("Documents")},
                                                             {text("AXPosition"), AccessibilityPoint{400, 110}},
                                                             {text("AXSize"), AccessibilitySize{90, 20}}});
    AccessibilityElement list = ax.addElement(window, {{text("AXRole"), text("AXOutline")},
                                                       {text("AXPosition"), AccessibilityPoint{100, 152}},
                                                       {text("AXSize"), AccessibilitySize{800, 548}}});
    // Covers y 160 to 180 across the list's full width.
    AccessibilityElement row = ax.addElement(list, {{text("AXRole"), text("AXRow")},
                                                    {text("AXPosition"), AccessibilityPoint{100, 160}},
                                                    {text("AXSize"), AccessibilitySize{800, 20}}});

    // Drops the error and keeps only the element, for tests that expect a hit. Those that care why
    // there is none call elementAtPosition themselves.
    std::optional<AccessibilityElement> hit(const AccessibilityElement& root, float x, float y)
    {
        return ax.elementAtPosition(root, x, y).optional();
    }
};

TEST_F(SimAccessibilityTest, HitTestFindsTheDeepestElementOfTheFrontmostTopLevelElement)
{
    // The point lies in the window, the toolbar and the text, and the innermost answers. At
    // 150,120 there is no text, so the toolbar does.
    EXPECT_EQ(hit(ax.systemWideElement(), 420, 115), titleText);
    EXPECT_EQ(hit(ax.systemWideElement(), 150, 170), row);
    EXPECT_EQ(hit(ax.systemWideElement(), 150, 120), toolbar);

    auto editor = ax.addApplication(editorPid, "Editor");
    // Covers 0 to 300 both ways, and so also 150,170. The application added last is in front, so
    // its window now hides the row.
    auto editorWindow = ax.addElement(editor, {{text("AXRole"), text("AXWindow")},
                                               {text("AXPosition"), AccessibilityPoint{0, 0}},
                                               {text("AXSize"), AccessibilitySize{300, 300}}});
    EXPECT_EQ(hit(ax.systemWideElement(), 150, 170), editorWindow);
    // Asked of one application, the others' windows are not in the way.
    EXPECT_EQ(hit(finder, 150, 170), row);

    // Brings Finder's window back above the editor's for the system-wide search. Asked for
    // directly, the editor still finds its own window.
    ax.raise(window);
    EXPECT_EQ(hit(ax.systemWideElement(), 150, 170), row);
    EXPECT_EQ(hit(editor, 150, 170), editorWindow);
}

// Three different failures: nothing at the point, a root that is neither the system-wide element
// nor an application, and an application that is not there.
TEST_F(SimAccessibilityTest, HitTestReportsNothingThereAndRefusesOrdinaryElementsAsRoot)
{
    EXPECT_EQ(ax.elementAtPosition(ax.systemWideElement(), 5, 5).error(), AccessibilityError::noValue);
    EXPECT_EQ(ax.elementAtPosition(window, 150, 170).error(), AccessibilityError::illegalArgument);
    // A handle can be had for any process identifier; only the query shows that no such
    // application runs.
    EXPECT_EQ(ax.elementAtPosition(ax.applicationElement(999), 150, 170).error(),
              AccessibilityError::cannotComplete);
}

// No element in the fixture sets a parent, window or children. The simulation works them out from
// where each was added, until a test sets the attribute itself.
TEST_F(SimAccessibilityTest, StructureComesFromTheTreeUnlessTheScriptSetsTheAttribute)
{
    EXPECT_EQ(readAttribute<AccessibilityElement>(ax, titleText, Attr::parent), toolbar);
    EXPECT_EQ(readAttribute<AccessibilityElement>(ax, window, Attr::parent), finder);
    // An application is the top of its tree: the attribute is known but has no value, which is not
    // the same as being unsupported.
    EXPECT_EQ(ax.attributeValue(finder, Attr::parent).error(), AccessibilityError::noValue);
    EXPECT_EQ(readAttribute<AccessibilityElement>(ax, titleText, Attr::window), window);
    // Children come in the order they were added.
    EXPECT_EQ(readAttribute<std::vector<AccessibilityElement>>(ax, window, Attr::children),
              (std::vector<AccessibilityElement>{toolbar, list}));
    EXPECT_EQ(readAttribute<std::string>(ax, finder, Attr::role), "AXApplication");
    EXPECT_EQ(readAttribute<std::string>(ax, finder, Attr::title), "Finder");

    // A mistyped value is what a reader gets.
    ax.setAttribute(window, "AXChildren", text("not a list"));
    // The typed read gives nothing when the value has another type, while a read as text gets what
    // was set. A set attribute thus hides the tree's own answer.
    EXPECT_EQ(readAttribute<std::vector<AccessibilityElement>>(ax, window, Attr::children), std::nullopt);
    EXPECT_EQ(readAttribute<std::string>(ax, window, Attr::children), "not a list");
}

// Equality is about which element a handle names, not how it was obtained, so a handle from a
// lookup or a hit test equals the stored one.
TEST_F(SimAccessibilityTest, HandlesObtainedDifferentlyForOneElementAreEqual)
{
    EXPECT_EQ(ax.applicationElement(finderPid), finder);
    EXPECT_EQ(hit(ax.systemWideElement(), 420, 115), titleText);
    // No editor application has been added here, yet its handle can be made and compared.
    EXPECT_NE(ax.applicationElement(editorPid), finder);
    EXPECT_NE(window, toolbar);
    EXPECT_EQ(ax.systemWideElement(), ax.systemWideElement());
}

TEST_F(SimAccessibilityTest, ErrorsSayWhyThereIsNoValue)
{
    // An attribute the element lacks is unsupported; one that is there but empty has no value.
    // Removing it leads back to the first error.
    EXPECT_EQ(ax.attributeValue(window, Attr::subrole).error(), AccessibilityError::attributeUnsupported);
    ax.setAttributeWithoutValue(window, "AXSubrole");
    EXPECT_EQ(ax.attributeValue(window, Attr::subrole).error(), AccessibilityError::noValue);
    ax.removeAttribute(window, Attr::subrole);
    EXPECT_EQ(ax.attributeValue(window, Attr::subrole).error(), AccessibilityError::attributeUnsupported);

    // Removing an element takes what is inside it too, so the text's handle becomes invalid along
    // with the toolbar's.
    ax.removeElement(toolbar);
    EXPECT_EQ(ax.attributeValue(titleText, Attr::role).error(), AccessibilityError::invalidElement);
    EXPECT_EQ(readAttribute<std::vector<AccessibilityElement>>(ax, window, Attr::children),
              (std::vector<AccessibilityElement>{list}));

    ax.terminateApplication(finderPid);
    // The application's own handle cannot complete, while handles to elements inside it become
    // invalid.
    EXPECT_EQ(ax.attributeValue(finder, Attr::role).error(), AccessibilityError::cannotComplete);
    EXPECT_EQ(ax.attributeValue(window, Attr::role).error(), AccessibilityError::invalidElement);
    // The process identifier lives in the handle and outlives the element.
    EXPECT_EQ(ax.processIdentifier(window).optional(), finderPid);
    // The system-wide element belongs to no single process, so it has no identifier to give.
    EXPECT_EQ(ax.processIdentifier(ax.systemWideElement()).error(), AccessibilityError::illegalArgument);
}

// Trust is looked at on every query, not once at the start, so the same handles work again as soon
// as it is given back.
TEST_F(SimAccessibilityTest, NothingIsAnsweredWithoutTrust)
{
    trust->setAccessibilityTrusted(false);
    EXPECT_EQ(ax.attributeValue(window, Attr::role).error(), AccessibilityError::apiDisabled);
    EXPECT_EQ(ax.elementAtPosition(ax.systemWideElement(), 150, 170).error(), AccessibilityError::apiDisabled);
    trust->setAccessibilityTrusted(true);
    EXPECT_EQ(readAttribute<std::string>(ax, window, Attr::role), "AXWindow");
}

// Focus is kept per application. The system-wide element passes on the focus of the application
// that the workspace has in front.
TEST_F(SimAccessibilityTest, FocusFollowsTheScriptAndTheSystemWideElementFollowsTheFrontmostApplication)
{
    auto searchField = ax.addElement(toolbar, {{text("AXRole"), text("AXSearchField")}});
    EXPECT_EQ(ax.attributeValue(finder, Attr::focusedUIElement).error(), AccessibilityError::noValue);
    ax.focus(searchField);
    EXPECT_EQ(readAttribute<AccessibilityElement>(ax, finder, Attr::focusedUIElement), searchField);

    const auto systemWide = ax.systemWideElement();
    // Finder has a focused element by now, but no application has been activated, so there is none
    // to ask.
    EXPECT_EQ(ax.attributeValue(systemWide, Attr::focusedUIElement).error(), AccessibilityError::noValue);
    // The process identifier must be the one Finder was added with, as that is what links the
    // workspace's application to the tree.
    workspace.activate({"com.apple.finder", "Finder", finderPid});
    EXPECT_EQ(readAttribute<AccessibilityElement>(ax, systemWide, Attr::focusedApplication), finder);
    EXPECT_EQ(readAttribute<AccessibilityElement>(ax, systemWide, Attr::focusedUIElement), searchField);

    // Removing the focused element clears the focus, so no handle to something gone is reported.
    ax.removeElement(searchField);
    EXPECT_EQ(ax.attributeValue(finder, Attr::focusedUIElement).error(), AccessibilityError::noValue);
}

// One slow answer: the timeouts set, the delay, and what the query's record should then say.
struct TimeoutCase {
    const char* name;
    double globalTimeout; // 0: untouched
    double ownTimeout;    // 0: none
    double delay;
    AccessibilityError outcome;
    // The handle's own timeout if it has one, else the global one, else the default.
    double timeoutInForce;
    // The shorter of the delay and the timeout in force.
    double waited;
};

// The base fixture has no parameter, so the parameter interface is added beside it, and these
// cases use the same tree.
class SimAccessibilityTimeout : public SimAccessibilityTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(SimAccessibilityTimeout, SlowAnswersGiveUpAtTheTimeoutInForce)
{
    const auto& c = GetParam();
    if (c.globalTimeout > 0) {
        // A timeout set on the system-wide element becomes the global one.
        ASSERT_EQ(ax.setMessagingTimeout(ax.systemWideElement(), seconds(c.globalTimeout)), AccessibilityError::success);
    }
    if (c.ownTimeout > 0) {
        ASSERT_EQ(ax.setMessagingTimeout(window, seconds(c.ownTimeout)), AccessibilityError::success);
    }
    // The delay is set on the application and inherited by its window.
    ax.setResponseDelay(finder, seconds(c.delay));
    // Starts the record afresh, so that the read below is its only entry.
    ax.clearQueries();

    EXPECT_EQ(ax.attributeValue(window, Attr::role).error(), c.outcome);
    const auto queries = ax.queries();
    ASSERT_EQ(queries.size(), 1u);
    // The record holds the outcome, the limit applied and the time waited, so a right result
    // reached with the wrong timeout still fails.
    EXPECT_EQ(queries[0], (SimAccessibilityQuery{SimAccessibilityOperation::attributeValue, window, "AXRole", c.outcome,
                                                 seconds(c.timeoutInForce), seconds(c.waited)}));
}

// With a delay of 0.2, a limit of 0.12 gives up after 0.12, while the handle's own 0.3 lets the
// answer through after 0.2. A delay equal to the limit still counts as answered.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimAccessibilityTimeout,
    ::testing::Values(TimeoutCase{"DefaultIsSixSeconds", 0, 0, 5.0, AccessibilityError::success, 6.0, 5.0},
                      TimeoutCase{"GlobalApplies", 0.12, 0, 0.2, AccessibilityError::cannotComplete, 0.12, 0.12},
                      TimeoutCase{"OwnBeatsGlobal", 0.12, 0.3, 0.2, AccessibilityError::success, 0.3, 0.2},
                      TimeoutCase{"AnswerAtTheLimitCounts", 0, 0.05, 0.05, AccessibilityError::success, 0.05, 0.05},
                      TimeoutCase{"HungApplication", 0, 0.05, 1e9, AccessibilityError::cannotComplete, 0.05, 0.05}),
    [](const ::testing::TestParamInfo<TimeoutCase>& param) { return std::string(param.param.name); });

// Equal handles may differ in their timeout: it goes with a handle and its copies, not with the
// element.
TEST_F(SimAccessibilityTest, TimeoutsBelongToTheHandle)
{
    EXPECT_EQ(ax.setMessagingTimeout(window, seconds(0.1)), AccessibilityError::success);
    const AccessibilityElement copy = window;
    // Reached through the tree and not copied, so it equals window but carries no timeout of its
    // own.
    const auto fresh = *readAttribute<AccessibilityElement>(ax, toolbar, Attr::parent);
    ASSERT_EQ(fresh, window);
    ax.setResponseDelay(window, seconds(0.5));
    ax.clearQueries();

    // The delay of 0.5 is beyond the 0.1 that the copy carries, but well within the default that
    // the fresh handle falls back on.
    EXPECT_EQ(ax.attributeValue(copy, Attr::role).error(), AccessibilityError::cannotComplete);
    EXPECT_EQ(ax.attributeValue(fresh, Attr::role).error(), AccessibilityError::success);
    EXPECT_EQ(ax.queries()[1].timeout, Accessibility::defaultMessagingTimeout);

    EXPECT_EQ(ax.setMessagingTimeout(window, seconds(-1)), AccessibilityError::illegalArgument);
    // Zero takes the handle's own timeout away. The copy made earlier is affected as well, so
    // copies share the setting; a negative value is refused.
    EXPECT_EQ(ax.setMessagingTimeout(window, Duration::zero()), AccessibilityError::success);
    EXPECT_EQ(ax.attributeValue(copy, Attr::role).error(), AccessibilityError::success);

    EXPECT_EQ(ax.setMessagingTimeout(ax.systemWideElement(), seconds(0.2)), AccessibilityError::success);
    EXPECT_EQ(ax.globalMessagingTimeout(), seconds(0.2));
    // On the system-wide element, zero brings the global timeout back to the default.
    EXPECT_EQ(ax.setMessagingTimeout(ax.systemWideElement(), Duration::zero()), AccessibilityError::success);
    EXPECT_EQ(ax.globalMessagingTimeout(), Accessibility::defaultMessagingTimeout);
}

TEST_F(SimAccessibilityTest, HitTestWaitsForTheApplicationUnderThePoint)
{
    ax.setMessagingTimeout(ax.systemWideElement(), seconds(0.12));
    // Set on the list and inherited by the row, where the first point lands: 1 second is beyond
    // the limit of 0.12. The title text lies under the toolbar and is not slowed, so the second
    // point is answered.
    ax.setResponseDelay(list, seconds(1));
    EXPECT_EQ(ax.elementAtPosition(ax.systemWideElement(), 150, 170).error(), AccessibilityError::cannotComplete);
    EXPECT_EQ(hit(ax.systemWideElement(), 420, 115), titleText);
}

TEST_F(SimAccessibilityTest, ReadFrameNeedsBothAPointPositionAndASize)
{
    EXPECT_EQ(readFrame(ax, titleText), (AccessibilityFrame{{400, 110}, {90, 20}}));
    // A point in place of a size has the wrong type, so no frame is made even though the position
    // is still good.
    ax.setAttribute(titleText, "AXSize", AccessibilityPoint{1, 1});
    EXPECT_EQ(readFrame(ax, titleText), std::nullopt);
    // The application element was given neither a position nor a size.
    EXPECT_EQ(readFrame(ax, finder), std::nullopt);
}

} // namespace
} // namespace platform

namespace platform {
namespace {

// Shows what happens with no handlers set: a write replaces an attribute the element already has
// but does not add one, and actions are unsupported.
TEST_F(SimAccessibilityTest, WithoutHandlersWritesReplaceExistingAttributesAndNoActionIsPerformed)
{
    EXPECT_EQ(ax.setAttributeValue(window, Attr::title, std::string("Downloads")), AccessibilityError::success);
    EXPECT_EQ(readAttribute<std::string>(ax, window, Attr::title), "Downloads");
    EXPECT_EQ(ax.setAttributeValue(window, "AXFullScreen", true), AccessibilityError::attributeUnsupported);
    EXPECT_EQ(ax.performAction(window, "AXRaise"), AccessibilityError::actionUnsupported);
    ax.removeElement(row);
    // The missing element is reported ahead of the unsupported action.
    EXPECT_EQ(ax.performAction(row, "AXPress"), AccessibilityError::invalidElement);
    trust->setAccessibilityTrusted(false);
    EXPECT_EQ(ax.setAttributeValue(window, Attr::title, std::string("x")), AccessibilityError::apiDisabled);
}

// A handler that returns an error code settles the request, success included; one that returns
// nothing leaves it to the tree. Handlers are asked only once the application has answered within
// the timeout.
TEST_F(SimAccessibilityTest, HandlersDecideWritesAndActionsAfterTheApplicationAnsweredInTime)
{
    std::vector<std::string> seen;
    ax.setWriteHandler([&](const AccessibilityElement& element, std::string_view attribute,
                           const AccessibilityValue&) -> std::optional<AccessibilityError> {
        seen.push_back("write " + std::string(attribute));
        // Refuses writes to the window and leaves those to other elements to the default
        // behaviour.
        if (element == window)
            return AccessibilityError::failure;
        return std::nullopt;
    });
    ax.setActionHandler([&](const AccessibilityElement&, std::string_view action) -> std::optional<AccessibilityError> {
        seen.push_back("action " + std::string(action));
        return AccessibilityError::success;
    });
    std::vector<Duration> waits;
    // Told how long each delayed query waited, be it answered or given up.
    ax.setWaitHandler([&](Duration waited) { waits.push_back(waited); });

    EXPECT_EQ(ax.setAttributeValue(window, Attr::title, std::string("x")), AccessibilityError::failure);
    EXPECT_EQ(ax.setAttributeValue(row, Attr::role, std::string("AXCell")), AccessibilityError::success)
        << "left to the tree";
    ax.setResponseDelay(finder, seconds(0.3));
    // Finder's delay of 0.3 reaches both the toolbar and the window, but only the toolbar gets a
    // limit shorter than that.
    ax.setMessagingTimeout(toolbar, seconds(0.1));
    EXPECT_EQ(ax.performAction(toolbar, "AXPress"), AccessibilityError::cannotComplete);
    EXPECT_EQ(ax.performAction(window, "AXRaise"), AccessibilityError::success);

    // The press on the toolbar is absent, because it timed out before the action handler was
    // asked.
    EXPECT_EQ(seen, (std::vector<std::string>{"write AXTitle", "write AXRole", "action AXRaise"}));
    // The toolbar gave up at its limit of 0.1 and the window waited the full 0.3. The two writes
    // came before the delay was set and report no wait.
    EXPECT_EQ(waits, (std::vector<Duration>{seconds(0.1), seconds(0.3)}));
    const auto queries = ax.queries();
    // Actions are recorded like reads, with the action's name in the attribute field.
    EXPECT_EQ(queries.back().operation, SimAccessibilityOperation::performAction);
    EXPECT_EQ(queries.back().attribute, "AXRaise");
}

} // namespace
} // namespace platform
