// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/PermissionCard.h"
#include "VantrelDesign/PillLabel.h"

#include "Platform/UI/SymbolView.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vantrel::design {
namespace {

using Color = VantrelDesignToken::Color;

// Drives a permission card as a user would meet it: the tests set its state, message or action
// title, then read the symbol, pill and button back from its child widgets. The children are found
// by object name, so those names are part of what the tests depend on. The fixture starts in the
// repair state with an action that counts its calls, and later state changes must reach the
// children already on screen.
struct CardParts {
    QString symbol;
    PillLabel* pill;
    QPushButton* button;
};

// The symbol is copied as a string, so it is a snapshot: call this again after a state change to
// see the new one. The pill and button are pointers into the card, which owns them, and are null
// if no child has the name.
CardParts partsOf(const PermissionCard& card)
{
    const auto* symbol = card.findChild<platform::SymbolView*>(QStringLiteral("permissionCardSymbol"));
    return {symbol ? symbol->property("symbolName").toString() : QString(),
            card.findChild<PillLabel*>(QStringLiteral("permissionCardPill")),
            card.findChild<QPushButton*>(QStringLiteral("permissionCardAction"))};
}

class PermissionCardTest : public ::testing::Test {
protected:
    // Declared before the card, whose action increments it through the captured this.
    int actions = 0;
    PermissionCard card{QStringLiteral("Screen Recording"), QStringLiteral("Lets the taskbar show window previews."),
                        PermissionCardState::repair, QStringLiteral("Open Settings"), [this] { ++actions; }};
};

TEST_F(PermissionCardTest, ShowsTitleAndMessage)
{
    EXPECT_EQ(card.findChild<DesignLabel*>(QStringLiteral("permissionCardTitle"))->text(),
              QStringLiteral("Screen Recording"));
    auto* message = card.findChild<DesignLabel*>(QStringLiteral("permissionCardMessage"));
    EXPECT_EQ(message->text(), QStringLiteral("Lets the taskbar show window previews."));
    EXPECT_TRUE(message->wordWrap());
}

TEST_F(PermissionCardTest, ARepairCardWarnsAndOffersItsAction)
{
    // isVisible() is true only when the ancestors are shown too, so without this the button would
    // count as hidden in whatever state.
    card.show();
    const CardParts parts = partsOf(card);
    EXPECT_EQ(parts.symbol, QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(parts.pill->text(), QStringLiteral("Repair"));
    EXPECT_EQ(parts.pill->tint(), DesignColor::fixedColor(Color::warning));
    ASSERT_TRUE(parts.button->isVisible());
    EXPECT_EQ(parts.button->text(), QStringLiteral("Open Settings"));

    // The click is delivered before mouseClick returns, so the count can be checked at once;
    // exactly 1 also rules out a double connection.
    QTest::mouseClick(parts.button, Qt::LeftButton);
    EXPECT_EQ(actions, 1);
}

TEST_F(PermissionCardTest, AGrantedCardShowsTheCheckmarkAndNoButton)
{
    card.show();
    // Changed after showing, so the button that the repair state had made visible must be taken
    // away again.
    card.setState(PermissionCardState::granted);
    const CardParts parts = partsOf(card);
    EXPECT_EQ(parts.symbol, QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(parts.pill->text(), QStringLiteral("On"));
    EXPECT_EQ(parts.pill->tint(), DesignColor::fixedColor(Color::success));
    EXPECT_FALSE(parts.button->isVisible());
}

TEST_F(PermissionCardTest, ANeededCardSaysItIsMissing)
{
    card.show();
    // Passing through granted hides the button first, which makes the last check prove that needed
    // brings it back.
    card.setState(PermissionCardState::granted);
    card.setState(PermissionCardState::needed);
    const CardParts parts = partsOf(card);
    EXPECT_EQ(parts.symbol, QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(parts.pill->text(), QStringLiteral("Missing"));
    EXPECT_EQ(parts.pill->accessibleName(), QStringLiteral("Missing"));
    EXPECT_TRUE(parts.button->isVisible());
}

// Where there is nothing to do the card has no button, whatever its state;
// its words follow what it is told.
TEST_F(PermissionCardTest, AnUncheckedCardAndACardWithoutActionTitle)
{
    card.show();
    card.setState(PermissionCardState::unchecked);
    card.setMessage(QStringLiteral("The helpers check when they start."));
    card.setActionTitle(QStringLiteral("Check Now"));
    CardParts parts = partsOf(card);
    EXPECT_EQ(parts.symbol, QStringLiteral("info.circle"));
    EXPECT_EQ(parts.pill->text(), QStringLiteral("Not checked"));
    EXPECT_EQ(card.findChild<DesignLabel*>(QStringLiteral("permissionCardMessage"))->text(),
              QStringLiteral("The helpers check when they start."));
    ASSERT_TRUE(parts.button->isVisible());
    EXPECT_EQ(parts.button->text(), QStringLiteral("Check Now"));

    card.setState(PermissionCardState::needed);
    // An empty title hides the button even in a state that offers one. Setting a title again must
    // restore it without another setState.
    card.setActionTitle(QString());
    EXPECT_FALSE(partsOf(card).button->isVisible());
    card.setActionTitle(QStringLiteral("What to Check"));
    EXPECT_TRUE(partsOf(card).button->isVisible());
}

TEST(PermissionCardMakingTest, ACardMadeGrantedHasNoButtonToShow)
{
    // No setState is called here, so the constructor itself must apply the granted look. The
    // button has to be hidden explicitly, since show() on the card also shows children that are
    // not.
    PermissionCard card(QStringLiteral("Accessibility"), QStringLiteral("Granted."), PermissionCardState::granted,
                        QStringLiteral("Grant"), nullptr);
    card.show();
    EXPECT_FALSE(partsOf(card).button->isVisible());
    EXPECT_EQ(partsOf(card).symbol, QStringLiteral("checkmark.circle.fill"));
}

TEST_F(PermissionCardTest, ATallerCardKeepsItsContentTogetherAtTheTop)
{
    // Gives the card 150 pixels more than its content needs at this width; the slack must end up
    // below the content and not between its parts.
    card.resize(500, card.heightForWidth(500) + 150);
    card.show();
    // Parts may sit inside nested widgets, where geometry() is relative to the parent, so
    // positions are mapped to the card before they are compared.
    const auto at = [this](const char* name) {
        const auto* part = card.findChild<QWidget*>(QString::fromLatin1(name));
        return QRect(part->mapTo(&card, QPoint(0, 0)), part->size());
    };
    const QRect symbol = at("permissionCardSymbol");
    // Title and pill share a row and may differ in height; their union gives the row's true top
    // and bottom.
    const QRect header = at("permissionCardTitle").united(at("permissionCardPill"));
    const QRect message = at("permissionCardMessage");
    const QRect button = at("permissionCardAction");
    EXPECT_EQ(symbol.top(), 20);
    EXPECT_EQ(header.top(), 20);
    // QRect::bottom() is top + height - 1, so the gap needs the extra -1: a header ending at 43
    // and a message starting at 50 are 6 apart.
    EXPECT_EQ(message.top() - header.bottom() - 1, 6);
    // The wrapped text must have exactly the height it needs at its width, which shows that the
    // label has not absorbed part of the slack.
    EXPECT_EQ(message.height(), card.findChild<QWidget*>(QStringLiteral("permissionCardMessage"))
                                    ->heightForWidth(message.width()));
    EXPECT_EQ(button.top() - message.bottom() - 1, 6);
}

} // namespace
} // namespace vantrel::design
