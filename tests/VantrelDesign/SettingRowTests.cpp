// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/SettingRow.h"
#include "VantrelDesign/ToggleSwitch.h"

#include "Platform/UI/SymbolView.h"

#include <QHBoxLayout>

#include <gtest/gtest.h>

namespace vantrel::design {
namespace {

// Where a part of the row lies, in the row's own coordinates.
QRect inRow(const QWidget* part, const SettingRow& row) { return {part->mapTo(&row, QPoint(0, 0)), part->size()}; }

// Long enough to need at least two lines in a row 260 wide, which the wrapping test relies on.
const QString longSubtitle = QStringLiteral(
    "Shows a preview of every window of the application when the pointer rests on its taskbar button for a moment.");

// The positions are compared from left to right, so swapping two parts fails here even when each
// of them is present.
TEST(SettingRowTest, ShowsSymbolTitleSubtitleAndTrailingControlInThatOrder)
{
    // On the heap because the row becomes its parent, as checked below, and deletes it.
    auto* toggle = new ToggleSwitch(QString(), true);
    SettingRow row(QStringLiteral("Window previews"), longSubtitle, QStringLiteral("rectangle.on.rectangle"), toggle);
    row.resize(420, row.sizeHint().height());
    // Showing the row runs its layout. Before that the parts have no final positions to measure.
    row.show();

    const auto* symbol = row.findChild<platform::SymbolView*>(QStringLiteral("settingRowSymbol"));
    const auto* title = row.findChild<DesignLabel*>(QStringLiteral("settingRowTitle"));
    const auto* subtitle = row.findChild<DesignLabel*>(QStringLiteral("settingRowSubtitle"));
    // Stops the test here, since the pointers are used without a check from now on.
    ASSERT_TRUE(symbol && title && subtitle);
    EXPECT_EQ(symbol->property("symbolName").toString(), QStringLiteral("rectangle.on.rectangle"));
    EXPECT_EQ(title->text(), QStringLiteral("Window previews"));
    EXPECT_EQ(subtitle->text(), longSubtitle);
    EXPECT_EQ(row.trailing(), toggle);
    EXPECT_EQ(toggle->parentWidget(), &row);

    EXPECT_LT(inRow(symbol, row).right(), inRow(title, row).left());
    // right() is the last pixel inside the rectangle. A subtitle ending at 300 asks for a switch
    // starting at 321 or later, which leaves at least 20 free pixels.
    EXPECT_LT(inRow(subtitle, row).right() + 20, inRow(toggle, row).left());
    // In a row 420 wide the last pixel is 419, so the control ends flush with the edge.
    EXPECT_EQ(inRow(toggle, row).right(), row.width() - 1);
    EXPECT_EQ(row.accessibleName(), QStringLiteral("Window previews, ") + longSubtitle);
}

TEST(SettingRowTest, ALongSubtitleWrapsInsteadOfBeingCut)
{
    SettingRow row(QStringLiteral("Window previews"), longSubtitle, std::nullopt, nullptr);
    // heightForWidth() gives -1 for a widget whose height does not depend on its width. The height
    // of 200 is the fallback for that case.
    row.resize(260, row.heightForWidth(260) > 0 ? row.heightForWidth(260) : 200);
    row.show();
    const auto* subtitle = row.findChild<DesignLabel*>(QStringLiteral("settingRowSubtitle"));
    EXPECT_TRUE(subtitle->wordWrap());
    // Two line heights prove that the text really wrapped, which the wordWrap flag alone would
    // not.
    EXPECT_GE(subtitle->height(), 2 * subtitle->fontMetrics().height());
    EXPECT_LE(inRow(subtitle, row).right(), row.width() - 1);
}

TEST(SettingRowTest, WithoutSymbolItStartsWithTheTitleAndWithoutSubtitleShowsTheTitleAlone)
{
    SettingRow row(QStringLiteral("Clock"), std::nullopt, std::nullopt, nullptr);
    row.resize(300, 44);
    row.show();
    EXPECT_EQ(row.findChild<platform::SymbolView*>(), nullptr);
    EXPECT_EQ(row.findChild<DesignLabel*>(QStringLiteral("settingRowSubtitle")), nullptr);
    // Zero means that a missing symbol leaves no gap where it would have been.
    EXPECT_EQ(inRow(row.findChild<DesignLabel*>(QStringLiteral("settingRowTitle")), row).left(), 0);
    EXPECT_EQ(row.accessibleName(), QStringLiteral("Clock"));
    row.adjustSize();
    EXPECT_GE(row.height(), 44);
}

TEST(SettingRowTest, ItsContentIsAtLeast44HighAndCentredInsideAPaddingOf8AboveAndBelow)
{
    SettingRow row(QStringLiteral("Clock"), std::nullopt, QStringLiteral("pin"), nullptr);
    row.adjustSize();
    row.show();
    // The title is lower than 44, so the minimum decides the height: 60 with the padding.
    EXPECT_EQ(row.height(), 8 + 44 + 8);
    const auto* title = row.findChild<DesignLabel*>(QStringLiteral("settingRowTitle"));
    const auto* symbol = row.findChild<platform::SymbolView*>(QStringLiteral("settingRowSymbol"));
    // The tolerance absorbs whole-pixel rounding: a rectangle from 0 that is 60 high has its
    // centre at 29, while 60 / 2 is 30.
    EXPECT_NEAR(inRow(title, row).center().y(), row.height() / 2, 1);
    EXPECT_NEAR(inRow(symbol, row).center().y(), row.height() / 2, 1);
}

TEST(SettingRowTest, TitleAndSubtitleStayTogetherAsOneCentredBlock)
{
    SettingRow row(QStringLiteral("Search files"), QStringLiteral("Include documents."),
                   QStringLiteral("magnifyingglass"), new ToggleSwitch(QString(), false));
    // The subtitle can wrap, so the height is asked for at the width the row is about to get.
    row.resize(420, row.heightForWidth(420));
    row.show();
    const auto* title = row.findChild<DesignLabel*>(QStringLiteral("settingRowTitle"));
    const auto* subtitle = row.findChild<DesignLabel*>(QStringLiteral("settingRowSubtitle"));
    // Labels taller than their text would move the texts apart.
    EXPECT_EQ(title->height(), title->sizeHint().height());
    EXPECT_EQ(subtitle->height(), subtitle->heightForWidth(subtitle->width()));
    // A title ending at pixel 20 and a subtitle starting at 24 have 24 - 20 - 1 = 3 free pixels
    // between them.
    EXPECT_EQ(subtitle->geometry().top() - title->geometry().bottom() - 1, 3);
    // The middle is taken from the top of the title to the bottom of the subtitle, so neither text
    // has to be centred by itself.
    const int blockMiddle = (inRow(title, row).top() + inRow(subtitle, row).bottom()) / 2;
    EXPECT_NEAR(blockMiddle, row.height() / 2, 1);
}

} // namespace
} // namespace vantrel::design
