// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EditorFixtures.h"

#include "Tervalin/Editor/EditorToolbar.h"
#include "Tervalin/Editor/EditorTooltipModel.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/Views/EditorBubbles.h"
#include "Tervalin/Editor/EditorWindowMetrics.h"
#include "Tervalin/Editor/Views/EditorPropertiesBar.h"
#include "Tervalin/Editor/Views/EditorSheets.h"
#include "Tervalin/Editor/Views/EditorToolRow.h"
#include "Tervalin/Editor/Views/EditorToolScroller.h"
#include "Tervalin/Editor/Views/EditorTopBar.h"
#include "Tervalin/Editor/Views/EditorViewCommands.h"
#include "Tervalin/Editor/Views/EditorWindowButtons.h"
#include "Tervalin/Editor/Views/ScreenshotEditorView.h"
#include "Tervalin/Editor/Views/ToolbarIconButton.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include "tests/Platform/UI/EventWaiting.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using platform::testing::runEventsUntil;
using testing::annotation;

// An editor's view offscreen, its timers on virtual time.
class EditorTopBarTest : public ::testing::Test {
protected:
    // The view opens at 880 by 360, and tests with no size of their own work at that size. It has
    // to be shown, since Qt reports a child widget as visible only while its window is, and many
    // checks here ask isVisible().
    EditorTopBarTest()
        : editor(std::make_shared<ScreenshotEditor>(EditorViewActions{}, testing::solidImage(400, 300), nullptr,
                                                    EditorServices{scheduler.mainQueue(), nullptr, nullptr, {}})),
          view(editor)
    {
        view.resize(880, 360);
        view.show();
    }

    EditorDocument& document() { return editor->document(); }

    // Declared first because the editor takes its main queue from it, and the view then takes the
    // editor. Members are built in this order and destroyed in reverse, so the view goes before
    // the scheduler. Timed behaviour moves only when a test calls advance().
    platform::VirtualScheduler scheduler;
    std::shared_ptr<ScreenshotEditor> editor;
    ScreenshotEditorView view;
};

TEST_F(EditorTopBarTest, RowHoldsTheItemsInOrderWithTheStateShown)
{
    EditorToolRow* row = view.toolRow();
    // This count is not the number of icon buttons: the width test below finds 22
    // ToolbarIconButton children in the same row.
    EXPECT_EQ(row->itemCount(), 24);
    const auto buttons = row->findChildren<ToolbarIconButton*>();
    // An assertion rather than an expectation, because the next line indexes the list. Only the
    // first five characters of the help are compared, so text after the name does not matter.
    ASSERT_GE(buttons.size(), 14);
    EXPECT_EQ(buttons[3]->help().left(5), QStringLiteral("Ruler"));
    EXPECT_TRUE(row->toolButton(EditorTool::select)->isActive());

    // The buttons must follow the document within the update itself: no events are run between
    // changing the state and reading the button.
    document().selectTool(EditorTool::arrow);
    EXPECT_TRUE(row->toolButton(EditorTool::arrow)->isActive());
    EXPECT_FALSE(row->toolButton(EditorTool::select)->isActive());
    // The image tool can be current without any catalogue button standing for it. Going through
    // the whole catalogue shows that the arrow button, active until now, is cleared and that no
    // other lights up in its place.
    document().update([](EditorState& state) { state.tool = EditorTool::image; });
    for (const auto& entry : toolCatalog)
        EXPECT_FALSE(row->toolButton(entry.tool)->isActive());

    EXPECT_FALSE(row->commandButton(ToolbarCommand::undo)->isEnabled());
    EXPECT_FALSE(row->commandButton(ToolbarCommand::deleteSelected)->isEnabled());
    // A pushed undo step is enough to enable Undo, even though the document has not changed since.
    // Delete is enabled by the editing ID alone: nothing is selected, and no annotation with that
    // ID was added.
    document().pushUndo();
    document().update([](EditorState& state) { state.editingID = "text"; });
    EXPECT_TRUE(row->commandButton(ToolbarCommand::undo)->isEnabled());
    EXPECT_TRUE(row->commandButton(ToolbarCommand::deleteSelected)->isEnabled());
    EXPECT_EQ(row->commandButton(ToolbarCommand::undo)->help(), QStringLiteral("Undo (Ctrl+Z)"));
}

TEST_F(EditorTopBarTest, TooltipShowsAfterARestAndNeverForADisabledButton)
{
    // The delay lies between 0.29 and 0.31 seconds of rest. The first advance stops just short of
    // it and the second passes it, so a changed delay fails on one side or the other.
    ToolbarIconButton* arrow = view.toolRow()->toolButton(EditorTool::arrow);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(arrow, &enter);
    EXPECT_TRUE(arrow->isHovering());
    scheduler.advance(platform::seconds(0.29));
    EXPECT_FALSE(view.tooltip().text.get());
    scheduler.advance(platform::seconds(0.02));
    EXPECT_EQ(view.tooltip().text.get(), "Arrow");
    EXPECT_DOUBLE_EQ(view.tooltip().x.get(), arrow->centreX());
    // The model has its text as soon as the timer fires, but the bubble is given time in the event
    // loop to appear, hence the wait.
    EXPECT_TRUE(runEventsUntil([&] { return view.tooltipBubble()->isVisible(); }));
    QEvent leave(QEvent::Leave);
    // Leaving clears the text at once, with no advance of the scheduler, so a tooltip has no delay
    // on its way out.
    QApplication::sendEvent(arrow, &leave);
    EXPECT_FALSE(view.tooltip().text.get());

    // Undo is disabled because a fresh document has nothing to undo. It must not even count as
    // hovered, and a full second, over three times the delay, must bring no text.
    ToolbarIconButton* undo = view.toolRow()->commandButton(ToolbarCommand::undo);
    QApplication::sendEvent(undo, &enter);
    EXPECT_FALSE(undo->isHovering());
    scheduler.advance(platform::seconds(1));
    EXPECT_FALSE(view.tooltip().text.get());
}

TEST_F(EditorTopBarTest, CopySaveAndPinShowTheEditorsOwnBubble)
{
    EditorTrailingGroup* trailing = view.trailingGroup();
    const std::pair<ToolbarIconButton*, std::string> rows[] = {{trailing->copyButton(), "Copy to clipboard"},
                                                              {trailing->saveButton(), "Save to a file"},
                                                              {trailing->pinButton(), "Pin on top of all windows"}};
    for (const auto& [button, help] : rows) {
        SCOPED_TRACE(help);
        // A tooltip set on the widget itself would make Qt show its own hover text besides the
        // editor's bubble.
        EXPECT_TRUE(button->toolTip().isEmpty()) << "not the system's hover text";
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(button, &enter);
        scheduler.advance(platform::seconds(0.31));
        EXPECT_EQ(view.tooltip().text.get(), help);
        EXPECT_DOUBLE_EQ(view.tooltip().x.get(), button->centreX());
        EXPECT_TRUE(runEventsUntil([&] { return view.tooltipBubble()->isVisible(); }));
        QEvent leave(QEvent::Leave);
        // Each pass ends with the pointer gone and the text cleared, so the next button starts
        // from an empty tooltip and cannot pass on the text of the one before.
        QApplication::sendEvent(button, &leave);
        EXPECT_FALSE(view.tooltip().text.get());
    }
}

TEST_F(EditorTopBarTest, MoreToolsMenuListsItsEntriesWithTheirStates)
{
    QMenu* menu = view.trailingGroup()->moreToolsMenu();
    // Emitting the signal by hand runs whatever the menu does on opening, without a popup that
    // would grab the input.
    emit menu->aboutToShow();
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Separators count too, since each adds a "-" to the list, so the menu holds 32 actions in
    // all. The next two checks fix the run Line, Ruler, Rectangle with nothing between them.
    EXPECT_EQ(titles.size(), 14 + 19 - 1);
    EXPECT_EQ(titles.indexOf("Ruler"), titles.indexOf("Line") + 1);
    EXPECT_EQ(titles.indexOf("Rectangle"), titles.indexOf("Ruler") + 1);
    EXPECT_TRUE(titles.contains("Add backdrop"));
    for (QAction* action : menu->actions()) {
        // These three depend on the document: a fresh one has no history in either direction and
        // no selection.
        if (action->text() == "Undo" || action->text() == "Redo" || action->text() == "Delete selected") {
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        }
        // A shortcut set on a QAction can take the key from the window, so the entries carry none.
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    for (QAction* action : menu->actions()) {
        if (action->menu() && action->text() == "Emoji sticker") {
            // The same 56 as the palette of the tool row, 7 rows of 8.
            EXPECT_EQ(action->menu()->actions().size(), 56);
        }
    }
}

TEST_F(EditorTopBarTest, EmojiPaletteIsSevenRowsOfEight)
{
    EmojiPalette* palette = view.toolRow()->emojiPalette();
    EXPECT_EQ(palette->rows(), 7);
    EXPECT_EQ(palette->columns(), 8);
}

TEST_F(EditorTopBarTest, PropertiesBarFollowsTheFocusedAnnotation)
{
    // Both annotations and the selection arrive in one update, so the bar never sees a selected ID
    // without its annotation.
    document().update([](EditorState& state) {
        state.annotations.push_back(annotation(EditorTool::callout, {0.2, 0.4}, {0.4, 0.5}, "callout"));
        state.annotations.push_back(annotation(EditorTool::image, {0.6, 0.6}, {0.7, 0.7}, "picture"));
        state.selectedID = "callout";
    });
    EditorPropertiesBar* bar = view.propertiesBar();
    ASSERT_TRUE(bar->sections());
    EXPECT_TRUE(bar->button("Color") && bar->button("Thickness") && bar->button("Fill") && bar->button("Larger text"));
    EXPECT_FALSE(bar->button("Outline"));
    EXPECT_TRUE(bar->isVisible());

    // One press has to reach both sides: the stored fillShapes and the button's own active look,
    // which is read back after the state has changed.
    bar->button("Fill")->clicked();
    EXPECT_TRUE(document().state().fillShapes);
    EXPECT_TRUE(bar->button("Fill")->isActive());

    // A picture is selected but offers no properties, so the bar hides. Having a selection is
    // therefore not enough to show it.
    document().update([](EditorState& state) { state.selectedID = "picture"; });
    EXPECT_FALSE(bar->sections());
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(EditorTopBarTest, MessageShowsAtTheBottomAndGoesAfterItsTime)
{
    document().update([](EditorState& state) { state.transientMessage = "No image on the clipboard"; });
    EXPECT_TRUE(view.messageBubble()->isVisible());
    EXPECT_EQ(view.messageBubble()->text(), QStringLiteral("No image on the clipboard"));
    // QRect::bottom() is the last row inside the rectangle, one less than its edge, hence the 1.
    // In a view 360 high the bubble's edge is at 342, 18 above the bottom.
    EXPECT_EQ(view.messageBubble()->geometry().bottom() + 1, view.height() - 18);
}

TEST_F(EditorTopBarTest, EmptyBandAboveTheButtonsBelongsToTheTopBar)
{
    QWidget* top = view.topBar();
    // The point is 7 below the bar's top edge. childAt() gives the deepest widget there, or null
    // when the bar itself is hit, in which case the loop has nothing to check. Otherwise no widget
    // from the hit up to the bar may be a button, as it would take the press.
    QWidget* hit = top->childAt(400, 7);
    // The press reaches the top bar through widgets that pass it on.
    for (QWidget* widget = hit; widget && widget != top; widget = widget->parentWidget())
        EXPECT_EQ(qobject_cast<QAbstractButton*>(widget), nullptr);
}

TEST_F(EditorTopBarTest, SelectingOrEndingATextEditGivesTheEditorTheFocus)
{
    document().update([](EditorState& state) {
        state.annotations.push_back(annotation(EditorTool::rectangle, {0.2, 0.2}, {0.4, 0.4}, "box"));
        // Cleared before the selection changes, so that a true value afterwards can only come from
        // selecting.
        state.editorFocused = false;
    });
    document().update([](EditorState& state) { state.selectedID = "box"; });
    EXPECT_TRUE(document().state().editorFocused);

    // Starting the edit and dropping the focus happen in one update, and the flag must stay down.
    // Only ending the edit, in the update after, gives it back.
    document().update([](EditorState& state) {
        state.editingID = "box";
        state.editorFocused = false;
    });
    EXPECT_FALSE(document().state().editorFocused) << "the text field has it while editing";
    document().update([](EditorState& state) { state.editingID.reset(); });
    EXPECT_TRUE(document().state().editorFocused);
}


// What part of `widget` shows, in `top`'s coordinates: its rectangle cut by
// every widget it lies in.
QRect shownRect(const QWidget* widget, const QWidget* top)
{
    // For example, a button 30 wide that starts 10 before the right edge of the scroller's
    // viewport comes out 10 wide. One scrolled out entirely gives an empty rectangle. `top` itself
    // does not cut, so a caller must check its bounds separately.
    QRect shown(widget->mapTo(top, QPoint(0, 0)), widget->size());
    for (const QWidget* outer = widget->parentWidget(); outer && outer != top; outer = outer->parentWidget())
        shown &= QRect(outer->mapTo(top, QPoint(0, 0)), outer->size());
    return shown;
}

// The uncut counterpart of shownRect(): a widget shows completely when the two are equal.
QRect wholeRect(const QWidget* widget, const QWidget* top) { return {widget->mapTo(top, QPoint(0, 0)), widget->size()}; }

// For failure messages only. The accessible name comes first, and a button without one falls back
// to its text.
std::string nameOf(const QWidget* widget)
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return (widget->accessibleName().isEmpty() && button ? button->text() : widget->accessibleName()).toStdString();
}

struct BarWidth {
    // The window's width; the height is the least allowed in every case.
    int width;
    // Whether a crop is under way, which adds the apply and cancel buttons and leaves the tool
    // strip less room.
    bool cropping;
};

class EditorTopBarWidthTest : public EditorTopBarTest, public ::testing::WithParamInterface<BarWidth> {
protected:
    // One notch of the wheel over the tool strip, down (negative) or up.
    void roll(int angle)
    {
        // A scroll area gets its wheel events through its viewport, so the event goes there and
        // not to the scroller. Qt counts 120 as one notch. The pixel delta is left empty so that
        // the angle decides the distance.
        QWidget* strip = view.toolScroller()->viewport();
        const QPointF at(strip->width() / 2.0, strip->height() / 2.0);
        QWheelEvent notch(at, strip->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip, &notch);
    }

    // Wholly in the bar, clear of every other control, and the widget a
    // click at its centre reaches.
    void expectReachable(const QWidget* control, const std::vector<QWidget*>& all)
    {
        const QRect shown = shownRect(control, &view);
        EXPECT_EQ(shown, wholeRect(control, &view)) << nameOf(control) << " is cut off";
        EXPECT_TRUE(view.topBar()->geometry().contains(shown)) << nameOf(control);
        // Hidden controls are skipped because they keep a geometry that means nothing. Strip
        // buttons rolled out of sight have an empty shown rectangle and so intersect nothing.
        for (const QWidget* other : all) {
            if (other != control && other->isVisible()) {
                EXPECT_FALSE(shown.intersects(shownRect(other, &view))) << nameOf(control) << " under " << nameOf(other);
            }
        }
        // childAt() returns the deepest widget, so a child lying inside the control counts as a
        // hit on it as well.
        const QWidget* hit = view.childAt(shown.center());
        EXPECT_TRUE(hit && (hit == control || control->isAncestorOf(hit)))
            << nameOf(control) << ": a click reaches " << (hit ? hit->metaObject()->className() : "nothing");
    }
};

// At every width a window may have, with or without the crop's buttons in
// the trailing group, each control of the top bar can be brought wholly into
// the bar and clicked: the tool strip's buttons by rolling the wheel over
// the strip, down through the row and back up, the others where they are.
TEST_P(EditorTopBarWidthTest, EveryControlCanBeBroughtIntoTheBarAndClicked)
{
    const auto [width, cropping] = GetParam();
    if (cropping)
        document().update([](EditorState& state) { state.cropRect = Rect{0.1, 0.1, 0.5, 0.5}; });
    view.resize(width, static_cast<int>(editorMinimumSize.height));
    // Lets pending layout work finish, as the geometry read below would otherwise be that of the
    // old size.
    QApplication::processEvents();
    ASSERT_EQ(view.width(), width);
    EXPECT_LE(view.minimumSizeHint().width(), static_cast<int>(editorMinimumSize.width))
        << "the bar asks for more than the narrowest window";

    EditorWindowButtons* circles = view.topBar()->windowButtons();
    EditorTrailingGroup* trailing = view.trailingGroup();
    std::vector<QWidget*> all{circles->closeButton(), circles->minimizeButton(), circles->zoomButton(),
                              trailing->moreToolsButton(), trailing->applyCropButton(), trailing->cancelCropButton(),
                              trailing->copyButton(), trailing->saveButton(), trailing->pinButton()};
    // Copied before the strip's buttons join `all`: these controls must be reachable without
    // rolling, yet are still checked for overlap against the strip.
    const std::vector<QWidget*> fixed = all;
    const auto strip = view.toolRow()->findChildren<ToolbarIconButton*>();
    ASSERT_EQ(strip.size(), 22);
    all.insert(all.end(), strip.begin(), strip.end());

    for (const QWidget* control : fixed) {
        if (control->isVisible())
            expectReachable(control, all);
    }
    EXPECT_EQ(trailing->applyCropButton()->isVisible(), cropping);
    for (const ToolbarIconButton* button : strip) {
        // Each button carries on from where the last one left the strip, so rolling down is enough
        // for the whole row. The limit of 60 notches turns a button that never fits into a failed
        // check instead of an endless loop.
        for (int notch = 0; notch < 60 && shownRect(button, &view) != wholeRect(button, &view); ++notch)
            roll(-120);
        expectReachable(button, all);
    }
    const ToolbarIconButton* first = strip.front();
    for (int notch = 0; notch < 60 && shownRect(first, &view) != wholeRect(first, &view); ++notch)
        roll(120);
    expectReachable(first, all);
}

INSTANTIATE_TEST_SUITE_P(Widths, EditorTopBarWidthTest,
                         ::testing::Values(BarWidth{560, false}, BarWidth{560, true}, BarWidth{700, true},
                                           BarWidth{880, false}, BarWidth{880, true}, BarWidth{1200, false}),
                         [](const ::testing::TestParamInfo<BarWidth>& shown) {
                             // Gives names such as "560" and "560Cropping". GoogleTest needs them
                             // unique and alphanumeric, and the suffix tells apart two cases of
                             // one width.
                             return std::to_string(shown.param.width) + (shown.param.cropping ? "Cropping" : "");
                         });

// The recognised-text sheet fills what the window has below the top bar, up
// to 540 × 440, 10 points clear of the sides and the bottom; the text gives
// way and the buttons stay in the window. It follows the window's size.
TEST_F(EditorTopBarTest, RecognizedTextSheetFitsItsWindow)
{
    document().update([](EditorState& state) {
        state.ocrText = "Quarterly report ready\nMeeting moved to Friday";
        state.showOCRSheet = true;
    });
    const RecognizedTextSheet* sheet = view.sheets()->textSheet();
    ASSERT_TRUE(sheet);
    struct Case {
        QSize window;
        QSize sheet;
    };
    // With the 48-point bar, a window 340 high leaves 340 - 48 - 10 = 282 for the sheet and one
    // 360 high leaves 302, while 800 reaches the limit of 440. The width is 540 even at 560, where
    // 10 remain on each side. The first size comes again at the end to show that the sheet also
    // shrinks back.
    for (const auto& [window, expected] : {Case{{560, 340}, {540, 282}}, Case{{880, 360}, {540, 302}},
                                           Case{{1100, 800}, {540, 440}}, Case{{560, 340}, {540, 282}}}) {
        view.resize(window);
        QApplication::processEvents();
        SCOPED_TRACE(std::to_string(window.width()) + " x " + std::to_string(window.height()));
        const QRect placed = sheet->geometry();
        EXPECT_EQ(placed.size(), expected);
        EXPECT_EQ(placed.top(), view.topBar()->height());
        EXPECT_TRUE(view.rect().adjusted(10, 0, -10, -10).contains(placed)) << placed.x() << "," << placed.y();
        for (const QWidget* button : std::initializer_list<const QWidget*>{
                 sheet->copyAllButton(), sheet->doneButton(), sheet->copySelectionButton()}) {
            EXPECT_EQ(shownRect(button, &view), wholeRect(button, &view)) << nameOf(button);
            EXPECT_TRUE(placed.contains(wholeRect(button, &view))) << nameOf(button);
            const QWidget* hit = view.childAt(wholeRect(button, &view).center());
            EXPECT_EQ(hit, button) << nameOf(button);
        }
        // Even in the smallest window the text keeps room for at least three lines.
        EXPECT_GE(sheet->textView()->height(), 3 * sheet->textView()->fontMetrics().height());
    }
}

} // namespace
} // namespace tervalin::app
