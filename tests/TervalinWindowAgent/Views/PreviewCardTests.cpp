// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/ElidedLabel.h"
#include "TervalinWindowAgent/Views/ScaledImageView.h"
#include "TervalinWindowAgent/Views/TaskbarPreviewCard.h"
#include "TervalinWindowAgent/Views/TaskbarPreviewCloseButton.h"

#include "Platform/UI/SystemColors.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tervalin::window_agent {
namespace {

// Drives the taskbar's preview card and its close button with synthetic Qt events and checks what
// they call and what they draw. Small helpers supply a plain picture, a plain icon and the hover
// events. The fixture builds visible cards, 220 wide and 158 high, whose two handlers write to one
// shared list, so a test can read both the order of the calls and the absence of an unwanted one.
// The last test uses the close button on its own, without a card.
QImage picture(QColor colour)
{
    QImage image(160, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QIcon someIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::green);
    return QIcon(pixmap);
}

// Delivers the event directly, so the widget has handled it on return and the real pointer's
// position does not matter.
void enter(QWidget& widget)
{
    QEnterEvent event(QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)), widget.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

class PreviewCardTest : public ::testing::Test {
protected:
    // The handlers of every card write here through the fixture, so a card must not outlive it;
    // the tests keep their cards in locals.
    std::vector<std::string> pressed;

    std::unique_ptr<TaskbarPreviewCard> card(const QString& title, const QIcon& icon, const QImage& image,
                                             bool selected = false)
    {
        auto made = std::make_unique<TaskbarPreviewCard>(
            title, icon, image, selected, 220, [this] { pressed.push_back("card"); },
            [this](TaskbarPreviewCard*) { pressed.push_back("close"); });
        made->setFixedHeight(158);
        made->show();
        return made;
    }
};

TEST_F(PreviewCardTest, APressOnTheCloseButtonRunsOnlyTheCloseHandlerAndElsewhereOnlyTheCardsHandler)
{
    const auto made = card(QStringLiteral("notes"), someIcon(), picture(Qt::red));
    // The pointer never entered the card, so the button is still transparent, yet it has to take
    // the press and keep it from the card beneath.
    QTest::mousePress(made->closeButton(), Qt::LeftButton);
    EXPECT_EQ(pressed, std::vector<std::string>{"close"}) << "also while still faded out";
    // A point on the card away from the close button.
    QTest::mousePress(made.get(), Qt::LeftButton, {}, QPoint(40, 100));
    EXPECT_EQ(pressed, (std::vector<std::string>{"close", "card"}));
    EXPECT_FALSE(made->isPressed()) << "pressed only while the handler runs";
}

TEST_F(PreviewCardTest, WithoutAPictureTheIconFillsTheThumbnailAndTheBadgeAndWithoutEitherBothStayEmpty)
{
    const auto withIcon = card(QStringLiteral("notes"), someIcon(), QImage());
    EXPECT_FALSE(withIcon->previewImageView()->image().isNull());
    // QImage compares by content, so this asks for the same pixels in both places, not for one
    // shared image.
    EXPECT_EQ(withIcon->previewImageView()->image(), withIcon->badgeImage());

    const auto bare = card(QStringLiteral("notes"), QIcon(), QImage());
    EXPECT_TRUE(bare->previewImageView()->image().isNull());
    EXPECT_TRUE(bare->badgeImage().isNull());

    const auto withPicture = card(QStringLiteral("notes"), someIcon(), picture(Qt::red));
    // The icon is green, so a red pixel shows that the picture goes before the icon when both are
    // given.
    EXPECT_EQ(withPicture->previewImageView()->image().pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(PreviewCardTest, HoveringShowsTheCloseButtonAndAnAccentBorderAndLeavingRestoresTheCardsOwnBorder)
{
    const auto made = card(QStringLiteral("notes"), someIcon(), picture(Qt::red), true);
    const QColor own = made->borderColor();
    // A selected card has an accent border of its own even without the pointer, so leaving must
    // bring back this colour and not a plain one.
    EXPECT_EQ(own, platform::systemColor(platform::SystemColor::controlAccent, 0.95, made->palette()));
    EXPECT_EQ(made->closeButton()->opacity(), 0);
    enter(*made);
    // The fade runs in real time, so the test polls for full opacity, for up to five seconds,
    // instead of expecting it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return made->closeButton()->opacity() == 1; }, 5000))
        << "faded in: " << made->closeButton()->opacity();
    leave(*made);
    EXPECT_EQ(made->borderColor(), own);

    // An unselected card shows the change better, since its own border differs from the hover
    // border.
    const auto other = card(QStringLiteral("draft"), someIcon(), picture(Qt::red), false);
    const QColor otherOwn = other->borderColor();
    enter(*other);
    EXPECT_NE(other->borderColor(), otherOwn);
    leave(*other);
    EXPECT_EQ(other->borderColor(), otherOwn) << "not the hover colour";
}

TEST_F(PreviewCardTest, ALongTitleStaysOnOneLineWithAnEllipsisAndTheCardKeepsItsWidth)
{
    // 200 wide letters cannot fit into 220 points, whatever font the test machine has.
    const QString title(200, QLatin1Char('W'));
    const auto made = card(title, someIcon(), QImage());
    EXPECT_EQ(made->width(), 220);
    const QString shown = made->titleLabel()->shownText();
    EXPECT_LT(shown.size(), title.size());
    // U+2026 is the single ellipsis character, not three full stops.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

TEST(PreviewCloseButton, TurnsRedUnderThePointerAndActsOnThePress)
{
    TaskbarPreviewCloseButton button;
    int presses = 0;
    button.onPress = [&] { ++presses; };
    button.show();
    EXPECT_EQ(button.size(), QSize(18, 18));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Close window"));
    enter(button);
    EXPECT_TRUE(button.isHovered());
    QImage face(button.size(), QImage::Format_ARGB32_Premultiplied);
    // Starts clear, so that whatever colour is read below was painted by the button.
    face.fill(Qt::transparent);
    button.render(&face);
    // Halfway down the 18-pixel button and 3 pixels in from its left side, which samples the face
    // rather than the centre.
    const QColor middleLeft = face.pixelColor(3, 9);
    EXPECT_GT(middleLeft.red(), 200) << "red while hovered";
    leave(button);
    EXPECT_FALSE(button.isHovered());
    // Sent after the pointer has left and without a release: the action needs neither the hover
    // nor a full click.
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
}

} // namespace
} // namespace tervalin::window_agent
