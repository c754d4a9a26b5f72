// SPDX-License-Identifier: GPL-3.0-or-later
// Every place that shows text another program chose (a process's name, a
// window's title, a file's name) shows it as the characters it is: a name
// that looks like markup is never drawn as markup.
#include "tests/Support/ShownText.h"

#include "Tervalin/Capture/Views/QtToastPanel.h"
#include "Tervalin/Taskbar/Views/TaskbarStripCellView.h"
#include "Tervalin/TaskManager/Views/TaskManagerDialogs.h"
#include "Tervalin/TaskManager/Views/TaskTableFrame.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/UI/FloatingPanel.h"
#include "Platform/UI/PlainText.h"
#include "Platform/UI/QtAlertPresenter.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using ::testing::HasSubstr;
using tervalin::testing::shownText;

// Markup that would show as a big "x" were it read as markup.
const QString hostile = QStringLiteral("<h1>x</h1> & <b>y</b>");

// What every label under `widget` shows.
QStringList shownLabels(const QWidget& widget)
{
    QStringList shown;
    // Text and format are read together: the same string draws differently as plain text and as
    // rich text, so the string alone would not tell what the user sees.
    for (const QLabel* label : widget.findChildren<QLabel*>())
        shown << shownText(label->text(), label->textFormat());
    return shown;
}

// True when one label holds the text unbroken; pieces spread over several labels do not count. An
// empty list gives false, so a window without labels fails its test instead of passing unseen.
bool showsWhole(const QStringList& shown, const QString& text)
{
    return std::any_of(shown.begin(), shown.end(), [&](const QString& each) { return each.contains(text); });
}

TEST(PlainTextSweep, TheTaskManagersQuestionNoteAndEndTaskNoteShowNamesAsTheyAre)
{
    // The boxes are only built here, not run, so their labels can be read without a modal loop.
    const auto question = endTaskQuestionBox(nullptr, QStringLiteral("End “%1” (PID 42)?").arg(hostile),
                                             QStringLiteral("Unsaved work in this process will be lost."));
    EXPECT_TRUE(showsWhole(shownLabels(*question), hostile)) << shownLabels(*question).join('|').toStdString();
    const auto note = taskManagerNoteBox(nullptr, QStringLiteral("Set Priority"),
                                         QStringLiteral("Couldn’t change the priority of “%1”.").arg(hostile));
    EXPECT_TRUE(showsWhole(shownLabels(*note), hostile)) << shownLabels(*note).join('|').toStdString();

    TaskTableFrame frame(QStringLiteral("Search apps"), {QStringLiteral("Name")});
    frame.setEndTaskNote(QStringLiteral("“%1” runs on another computer.").arg(hostile));
    EXPECT_THAT(shownText(frame.endTaskNote()->text(), frame.endTaskNote()->textFormat()).toStdString(),
                HasSubstr(hostile.toStdString()));
    // The note is also the button's tooltip. A tooltip has no text format to set: Qt guesses from
    // the string whether it is rich text, so the string itself has to keep a name with tags from
    // being read as markup.
    EXPECT_THAT(shownText(frame.endTask()->toolTip()).toStdString(), HasSubstr(hostile.toStdString()));
}

TEST(PlainTextSweep, ATaskbarButtonsTooltipShowsTheWindowsTitleAsItIs)
{
    platform::VirtualScheduler scheduler;
    // The virtual clock is not advanced in this test, so the tooltip has to be right as soon as
    // setContent returns.
    TaskbarStripCellView cell(scheduler.mainQueue());
    TaskbarCellContent content;
    content.title = hostile.toStdString();
    content.subtitle = "Active";
    cell.setContent(content, QImage());
    // Compared as a whole rather than searched, so stray text around the title would fail too.
    EXPECT_EQ(shownText(cell.toolTip()), hostile + QStringLiteral(" - Active"));
}

TEST(PlainTextSweep, AToastShowsTheFileItNamesAsItIs)
{
    QtToastPanel toast;
    toast.orderFront(("Couldn't save recording. Original kept in /tmp/" + hostile).toStdString(), "checkmark");
    EXPECT_TRUE(showsWhole(shownLabels(toast.window()), QStringLiteral("/tmp/") + hostile));
    toast.orderOut();
}

TEST(PlainTextSweep, AnAlertShowsItsTextsAsTheyAre)
{
    // Filled inside the modal loop and read after it; the reference stays valid because runModal
    // returns only once the box is answered.
    QStringList shown;
    // The alert is modal: read it and answer it from inside its loop.
    QTimer::singleShot(0, [&shown] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Other top-level widgets may exist in the same application, so only a message box
            // that is on screen is read and answered.
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                shown = shownLabels(*box);
                // The labels are read before the click, since the click ends the loop and the box
                // may be gone afterwards. The alert is given one button, so the front one is OK.
                box->buttons().front()->click();
            }
        }
    });
    platform::QtAlertPresenter alerts;
    alerts.runModal({("Couldn't open " + hostile).toStdString(), ("The file " + hostile + " is gone.").toStdString(), {"OK"}});
    EXPECT_TRUE(showsWhole(shown, QStringLiteral("Couldn't open ") + hostile)) << shown.join('|').toStdString();
    EXPECT_TRUE(showsWhole(shown, QStringLiteral("The file ") + hostile)) << shown.join('|').toStdString();
}

TEST(PlainTextSweep, TheHelpersKeepTextAsItIs)
{
    EXPECT_EQ(shownText(platform::plainToolTip(hostile)), hostile);
    // A line break has to survive as well: in markup a bare newline counts as white space, and the
    // two lines would run into one.
    EXPECT_EQ(shownText(platform::plainToolTip(QStringLiteral("two\nlines"))), QStringLiteral("two\nlines"));
    // Escaped text is meant to stand inside real markup: the outer bold tags are read as tags and
    // vanish, while the ones within the name stay visible.
    EXPECT_EQ(shownText(QStringLiteral("<b>") + platform::escapedForMarkup(hostile) + QStringLiteral("</b>")), hostile);
    QLabel label;
    // Called before the text is set, so it has to hold for texts the label gets later.
    platform::showPlainText(label);
    label.setText(hostile);
    EXPECT_EQ(shownText(label.text(), label.textFormat()), hostile);
}

} // namespace
} // namespace tervalin::app
