// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/KeyCapView.h"
#include "VantrelDesign/KeyChordView.h"

#include <gtest/gtest.h>

namespace vantrel::design {
namespace {

// Checks key caps, alone and joined into a chord, for the text they show, the name they give to
// assistive technology and the size they take. A chord builds one cap per key, but reads as a
// single name.
TEST(KeyCapViewTest, TheControlSymbolIsSpokenAsAWord)
{
    struct Row {
        QString text;
        QString spoken;
    };
    // Each ⌃ becomes "Control " with its space, so a lone symbol leaves a trailing space.
    const Row rows[] = {
        {QStringLiteral("⌃C"), QStringLiteral("Control C")},
        {QStringLiteral("⌃"), QStringLiteral("Control ")},
        {QStringLiteral("⌃⌃"), QStringLiteral("Control Control ")},
        {QStringLiteral("Esc"), QStringLiteral("Esc")},
    };
    for (const auto& row : rows) {
        KeyCapView cap(row.text);
        EXPECT_EQ(cap.text(), row.text);
        EXPECT_EQ(cap.accessibleName(), row.spoken) << row.text.toStdString();
    }
}

TEST(KeyCapViewTest, IsAtLeast28By24AndGrowsOnlyInWidth)
{
    const QSize small = KeyCapView(QStringLiteral("A")).sizeHint();
    EXPECT_EQ(small, QSize(28, 24));
    const QSize wide = KeyCapView(QStringLiteral("Command Option Shift")).sizeHint();
    EXPECT_GT(wide.width(), 28);
    EXPECT_EQ(wide.height(), 24);
    // The minimum ignores the text, so a layout may squeeze a long cap.
    EXPECT_EQ(KeyCapView(QStringLiteral("Command Option Shift")).minimumSizeHint(), QSize(28, 24));
}

TEST(KeyChordViewTest, ShowsOneCapPerKeyInOrderAndIsAnnouncedAsOne)
{
    KeyChordView chord({QStringLiteral("⌃"), QStringLiteral("⇧"), QStringLiteral("K")});
    const auto caps = chord.findChildren<KeyCapView*>();
    ASSERT_EQ(caps.size(), 3);
    EXPECT_EQ(caps[0]->text(), QStringLiteral("⌃"));
    EXPECT_EQ(caps[1]->text(), QStringLiteral("⇧"));
    EXPECT_EQ(caps[2]->text(), QStringLiteral("K"));
    // Inside a chord the trailing space is gone, and ⇧ stays a symbol.
    EXPECT_EQ(chord.accessibleName(), QStringLiteral("Control, ⇧, K"));

    // Cap positions mean nothing until the chord has been laid out.
    chord.adjustSize();
    EXPECT_LT(caps[0]->geometry().right(), caps[1]->geometry().left());
    // QRect::right() is left + width - 1, hence the extra -1: a cap spanning 0 to 27 and one
    // starting at 32 are 4 apart.
    EXPECT_EQ(caps[1]->geometry().left() - caps[0]->geometry().right() - 1, 4);
}

} // namespace
} // namespace vantrel::design
