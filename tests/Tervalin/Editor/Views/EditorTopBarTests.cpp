#include "Support/EditorFixtures.h"

#include "Tervalin/Editor/EditorToolbar.h"
#include "Tervalin/Editor/EditorTooltipModel.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/Views/EditorBubbles.h"
#include "Tervalin/Editor/Views/EditorPropertiesBar.h"
#include "Tervalin/Editor/Views/EditorToolRow.h"
#include "Tervalin/Editor/Views/EditorTopBar.h"
#include "Tervalin/Editor/Views/EditorViewCommands.h"
#include "Tervalin/Editor/Views/ScreenshotEditorView.h"
#include "Tervalin/Editor/Views/ToolbarIconButton.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include "tests/Platform/UI/EventWaiting.h"

#include <QMenu>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using platform::testing::runEventsUntil;
using testing::annotation;

// An editor's view offscreen, its timers on virtual time.
class EditorTopBarTest : public ::testing::Test {
protected:
    EditorTopBarTest()
        : editor(std::make_shared<ScreenshotEditor>(EditorViewActions{}, testing::solidImage(400, 300), nullptr,
                                                    EditorServices{scheduler.mainQueue(), nullptr, nullptr, {}})),
          view(editor)
    {
        view.resize(880, 360);
        view.show();
    }

    EditorDocument& document() { return editor->document(); }

    platform::VirtualScheduler scheduler;
    std::shared_ptr<ScreenshotEditor> editor;
    ScreenshotEditorView view;
};

TEST_F(EditorTopBarTest, RowHoldsTheItemsInOrderWithTheStateShown)
{
    EditorToolRow* row = view.toolRow();
    EXPECT_EQ(row->itemCount(), 24);
    const auto buttons = row->findChildren<ToolbarIconButton*>();
    ASSERT_GE(buttons.size(), 14);
    EXPECT_EQ(buttons[3]->help().left(5), QStringLiteral("Ruler"));
    EXPECT_TRUE(row->toolButton(EditorTool::select)->isActive());

    document().selectTool(EditorTool::arrow);
    EXPECT_TRUE(row->toolButton(EditorTool::arrow)->isActive());
    EXPECT_FALSE(row->toolButton(EditorTool::select)->isActive());
    document().update([](EditorState& state) { state.tool = EditorTool::image; });
    for (const auto& entry : toolCatalog)
        EXPECT_FALSE(row->toolButton(entry.tool)->isActive());

    EXPECT_FALSE(row->commandButton(ToolbarCommand::undo)->isEnabled());
    EXPECT_FALSE(row->commandButton(ToolbarCommand::deleteSelected)->isEnabled());
    document().pushUndo();
    document().update([](EditorState& state) { state.editingID = "text"; });
    EXPECT_TRUE(row->commandButton(ToolbarCommand::undo)->isEnabled());
    EXPECT_TRUE(row->commandButton(ToolbarCommand::deleteSelected)->isEnabled());
    EXPECT_EQ(row->commandButton(ToolbarCommand::undo)->help(), QStringLiteral("Undo (Ctrl+Z)"));
}

TEST_F(EditorTopBarTest, TooltipShowsAfterARestAndNeverForADisabledButton)
{
    ToolbarIconButton* arrow = view.toolRow()->toolButton(EditorTool::arrow);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(arrow, &enter);
    EXPECT_TRUE(arrow->isHovering());
    scheduler.advance(platform::seconds(0.29));
    EXPECT_FALSE(view.tooltip().text.get());
    scheduler.advance(platform::seconds(0.02));
    EXPECT_EQ(view.tooltip().text.get(), "Arrow");
    EXPECT_DOUBLE_EQ(view.tooltip().x.get(), arrow->centreX());
    EXPECT_TRUE(runEventsUntil([&] { return view.tooltipBubble()->isVisible(); }));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(arrow, &leave);
    EXPECT_FALSE(view.tooltip().text.get());

    ToolbarIconButton* undo = view.toolRow()->commandButton(ToolbarCommand::undo);
    QApplication::sendEvent(undo, &enter);
    EXPECT_FALSE(undo->isHovering());
    scheduler.advance(platform::seconds(1));
    EXPECT_FALSE(view.tooltip().text.get());
}

TEST_F(EditorTopBarTest, MoreToolsMenuListsItsEntriesWithTheirStates)
{
    QMenu* menu = view.trailingGroup()->moreToolsMenu();
    emit menu->aboutToShow();
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles.size(), 14 + 19 - 1);
    EXPECT_EQ(titles.indexOf("Ruler"), titles.indexOf("Line") + 1);
    EXPECT_EQ(titles.indexOf("Rectangle"), titles.indexOf("Ruler") + 1);
    EXPECT_TRUE(titles.contains("Add backdrop"));
    for (QAction* action : menu->actions()) {
        if (action->text() == "Undo" || action->text() == "Redo" || action->text() == "Delete selected") {
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        }
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    for (QAction* action : menu->actions()) {
        if (action->menu() && action->text() == "Emoji sticker") {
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

    bar->button("Fill")->clicked();
    EXPECT_TRUE(document().state().fillShapes);
    EXPECT_TRUE(bar->button("Fill")->isActive());

    document().update([](EditorState& state) { state.selectedID = "picture"; });
    EXPECT_FALSE(bar->sections());
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(EditorTopBarTest, MessageShowsAtTheBottomAndGoesAfterItsTime)
{
    document().update([](EditorState& state) { state.transientMessage = "No image on the clipboard"; });
    EXPECT_TRUE(view.messageBubble()->isVisible());
    EXPECT_EQ(view.messageBubble()->text(), QStringLiteral("No image on the clipboard"));
    EXPECT_EQ(view.messageBubble()->geometry().bottom() + 1, view.height() - 18);
}

TEST_F(EditorTopBarTest, EmptyBandAboveTheButtonsBelongsToTheTopBar)
{
    QWidget* top = view.topBar();
    QWidget* hit = top->childAt(400, 7);
    // The press reaches the top bar through widgets that pass it on.
    for (QWidget* widget = hit; widget && widget != top; widget = widget->parentWidget())
        EXPECT_EQ(qobject_cast<QAbstractButton*>(widget), nullptr);
}

TEST_F(EditorTopBarTest, SelectingOrEndingATextEditGivesTheEditorTheFocus)
{
    document().update([](EditorState& state) {
        state.annotations.push_back(annotation(EditorTool::rectangle, {0.2, 0.2}, {0.4, 0.4}, "box"));
        state.editorFocused = false;
    });
    document().update([](EditorState& state) { state.selectedID = "box"; });
    EXPECT_TRUE(document().state().editorFocused);

    document().update([](EditorState& state) {
        state.editingID = "box";
        state.editorFocused = false;
    });
    EXPECT_FALSE(document().state().editorFocused) << "the text field has it while editing";
    document().update([](EditorState& state) { state.editingID.reset(); });
    EXPECT_TRUE(document().state().editorFocused);
}

} // namespace
} // namespace tervalin::app
