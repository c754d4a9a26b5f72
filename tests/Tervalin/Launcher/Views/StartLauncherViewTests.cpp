// SPDX-License-Identifier: GPL-3.0-or-later
#include "LauncherWorld.h"

#include "Tervalin/App/InProcessNotifications.h"
#include "Tervalin/Launcher/StartLauncherPinning.h"
#include "Tervalin/Launcher/Views/LauncherAppGrid.h"
#include "Tervalin/Launcher/Views/LauncherHoverSprings.h"
#include "Tervalin/Launcher/Views/LauncherIcons.h"
#include "Tervalin/Launcher/Views/LauncherPowerButton.h"
#include "Tervalin/Launcher/Views/LauncherResultList.h"
#include "Tervalin/Launcher/Views/LauncherSearchHeader.h"
#include "Tervalin/Launcher/Views/LauncherShadow.h"
#include "Tervalin/Launcher/Views/LauncherTileDelegate.h"
#include "Tervalin/Launcher/Views/ScreenshotEditorIcon.h"
#include "Tervalin/Launcher/Views/StartLauncherView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstdio>

namespace tervalin::app {
namespace {

using testing::LauncherWorld;

// The launcher's view on a simulated catalogue of `count` applications
// ("App 000" as "app000", ...), its actions run at once and counted.
struct ViewWorld {
    // The catalogue and the pins are settled before the view is built, so its first layout already
    // has both. With `scanned` false the list of applications is emptied again just before the
    // view is made, which gives the state of a launch whose scan has not landed.
    explicit ViewWorld(int count, std::vector<std::string> pins = {}, bool scanned = true)
    {
        for (int index = 0; index < count; ++index) {
            // Three digits with leading zeros keep the order by text the same as the order by
            // number up to 999, and let a test search for "App 01" and count on exactly app010 to
            // app019.
            char id[16];
            std::snprintf(id, sizeof id, "%03d", index);
            world.applications.install(std::string("app") + id, std::string("App ") + id,
                                       "/usr/share/applications/app" + std::string(id) + ".desktop");
        }
        world.run();
        world.catalogue().refreshLauncherApps();
        world.configure([&](vantrel::core::VantrelConfig& config) { config.launcher.pinned = pins; });
        world.run();
        if (!scanned)
            world.model->launcherApps.set({});
        // The callbacks capture `this` and the sources refer to members, so a ViewWorld must stay
        // where it was built. The action callback is the gate: it counts and then runs the action
        // before it returns, so a test sees the effect after the next settle().
        view = std::make_unique<StartLauncherView>(StartLauncherViewSources{
            *world.model, *world.launcherModel, world.app.center, icons, [this] { ++dismissals; },
            [this](std::function<void()> action) {
                ++actions;
                action();
            },
            [](SettingsSection) {}, "Ada Lovelace"});
        view->resize(820, 840);
        view->show();
        settle();
    }

    // The scheduler runs first so that model changes reach the view, then Qt handles the events
    // those changes posted. Work that a Qt event puts on the scheduler waits for the next call.
    void settle()
    {
        world.run();
        QApplication::processEvents();
    }
    // Every key goes to the search field, arrows, Return and Escape included. The tests thus rely
    // on the view taking these keys while the field holds the keyboard, and on the selection
    // moving without any focus moving to a grid.
    void key(int key, const QString& text = {})
    {
        QTest::keyClick(view->searchField(), static_cast<Qt::Key>(key), Qt::NoModifier);
        (void)text;
        settle();
    }
    std::vector<std::string> pinned() const { return world.model->config.get().launcher.pinned; }
    // The navigation position whose tile shows the selection, if any.
    std::optional<int> selectedTile() const
    {
        // Positions run through the pinned tiles first and on into All apps, so a tile that is in
        // both grids has two positions. With three pins, row 6 of All apps is position 3 + 6 = 9.
        int base = 0;
        for (LauncherAppGrid* grid : {view->pinnedGrid(), view->appsGrid()}) {
            LauncherAppListModel& model = grid->appModel();
            for (int row = 0; row < model.rowCount(); ++row)
                if (model.data(model.index(row), LauncherAppListModel::selectedRole).toBool())
                    return base + row;
            base += model.rowCount();
        }
        return std::nullopt;
    }

    // The order of the members matters: `icons` is built from `world`, and `view`, which uses both
    // and the counters, is declared last so that it is destroyed first.
    LauncherWorld world;
    LauncherIcons icons{world.applications};
    int dismissals = 0;
    int actions = 0;
    std::unique_ptr<StartLauncherView> view;
};

TEST(StartLauncherViewTest, ArrowKeysMarkTilesByTheNavigationTableAndEscapeDismisses)
{
    ViewWorld w(30, {"app000", "app001", "app002"});
    EXPECT_EQ(w.selectedTile(), std::nullopt) << "no tile is marked before an arrow key";
    // With nothing marked, navigation counts from position 0, so the first Right lands on 1 and
    // not on 0.
    w.key(Qt::Key_Right);
    EXPECT_EQ(w.selectedTile(), 1);
    // Down adds 8 here, from 1 to 9, and crosses from the pins into All apps: the two grids are
    // walked as one sequence.
    w.key(Qt::Key_Down);
    EXPECT_EQ(w.selectedTile(), 9) << "the seventh tile of All apps";
    w.key(Qt::Key_Tab);
    EXPECT_EQ(w.selectedTile(), 9) << "Tab does nothing";
    w.key(Qt::Key_Up);
    w.key(Qt::Key_Up);
    EXPECT_EQ(w.selectedTile(), 0);
    EXPECT_EQ(w.dismissals, 0);
    w.key(Qt::Key_Escape);
    EXPECT_EQ(w.dismissals, 1);
    EXPECT_EQ(w.actions, 0) << "Escape runs no action";

    // Return opens the selected tile through the gate.
    w.key(Qt::Key_Right);
    w.key(Qt::Key_Return);
    EXPECT_EQ(w.actions, 1);
    ASSERT_EQ(w.world.launcher.opened().size(), 1U);
    EXPECT_EQ(w.world.launcher.opened()[0].bundleIdentifier, "app001");
}

TEST(StartLauncherViewTest, TypingSearchesAndTheShownNoticeResetsTheView)
{
    ViewWorld w(30);
    QTest::keyClicks(w.view->searchField(), QStringLiteral("App 01"));
    w.settle();
    EXPECT_FALSE(w.view->resultList()->isHidden());
    EXPECT_EQ(w.view->resultList()->resultModel().rowCount(), 10);
    // The results start at row 0 in the same way, so one Down marks row 1.
    w.key(Qt::Key_Down);
    EXPECT_TRUE(w.view->resultList()->resultModel().data(w.view->resultList()->resultModel().index(1),
                                                         LauncherResultModel::selectedRole).toBool());

    // The notice stands for the launcher being shown again while the view object lives on. Text,
    // selection and results of the last use must all be gone, or the next opening would start in
    // the middle of an old search.
    w.world.app.center.post(launcherShownNotification);
    w.settle();
    EXPECT_TRUE(w.view->searchField()->text().isEmpty());
    EXPECT_EQ(w.selectedTile(), std::nullopt);
    // isHidden() tells just whether the list itself was hidden. isVisibleTo() also counts hidden
    // parents between the list and the view, so either way of putting the list away passes.
    EXPECT_TRUE(w.view->resultList()->isHidden() || !w.view->resultList()->isVisibleTo(w.view.get()));

    QTest::keyClicks(w.view->searchField(), QStringLiteral("zzzz"));
    w.settle();
    const auto labels = w.view->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* label) {
        return label->text() == QStringLiteral("No matches") && label->isVisibleTo(w.view.get());
    }));
}

TEST(StartLauncherViewTest, AppearingSearchesTheFilesWithTheTextAndHidingClearsWhatWasFound)
{
    ViewWorld w(3);
    w.world.fileSearch.script("report", {{"/home/user/report.txt", "report.txt", false, "Plain text document"}});
    QTest::keyClicks(w.view->searchField(), QStringLiteral("report"));
    // Virtual time moves on by 0.2 s to let the file search be asked and answer; the test does not
    // wait in real time.
    w.world.advance(0.2);
    w.settle();
    ASSERT_EQ(w.world.model->launcherFiles.get().size(), 1U);

    w.view->hide();
    w.settle();
    EXPECT_TRUE(w.world.model->launcherFiles.get().empty()) << "nothing found is kept while the launcher is away";

    // The count is taken just before showing and compared as a difference, so however many queries
    // the typing caused, appearing must add exactly one.
    const std::size_t asked = w.world.fileSearch.queries().size();
    w.view->show();
    w.world.advance(0.2);
    w.settle();
    EXPECT_EQ(w.world.fileSearch.queries().size(), asked + 1) << "appearing searches again with the field's text";
    EXPECT_EQ(w.world.model->launcherFiles.get().size(), 1U);
    // None of the three applications matches "report", so the single row is the file that was
    // found again.
    EXPECT_EQ(w.view->resultList()->resultModel().rowCount(), 1);
}

TEST(StartLauncherViewTest, TheFileManagersResultNamesItsOwnEntry)
{
    // The world starts without applications, so "Files" can match nothing but the file manager
    // installed below.
    ViewWorld w(0);
    w.world.applications.install("org.gnome.Nautilus", "Files", "/usr/share/applications/org.gnome.Nautilus.desktop");
    // Making the application the handler for folders is what ties it to the file manager's
    // identifier. The result's subtitle must still show the application's own id, not that
    // identifier.
    w.world.applications.setContentTypeHandler("com.apple.finder", "inode/directory", "org.gnome.Nautilus");
    w.world.run();
    // The first scan ran in the constructor, before this application existed, so the catalogue has
    // to be read again before the search.
    w.world.catalogue().refreshLauncherApps();
    w.settle();
    QTest::keyClicks(w.view->searchField(), QStringLiteral("Files"));
    w.settle();
    LauncherResultModel& results = w.view->resultList()->resultModel();
    ASSERT_EQ(results.rowCount(), 1);
    EXPECT_EQ(results.data(results.index(0), LauncherResultModel::subtitleRole).toString(),
              QStringLiteral("org.gnome.Nautilus"));
}

TEST(LauncherResultListTest, ANameWrapsOntoTheLinesItsRowLeavesAndTheLastIsCut)
{
    const QFont title = launcherFont(14, QFont::DemiBold);
    const QFontMetricsF metrics(title);
    // The expected number of lines is worked out from the fonts of the machine, so the test holds
    // with any font. If 40 points were left and a line took 18, floor(40 / 18) would allow 2
    // lines; a row too low for even one line still gets one.
    const double room = LauncherResultList::rowHeight - 2 - QFontMetricsF(launcherFont(11, QFont::Normal)).height();
    const int fitting = std::max(1, static_cast<int>(std::floor(room / metrics.lineSpacing())));
    const double width = 120;
    const QString name = QStringLiteral("A very long application name that needs many lines to be read whole");
    const QStringList lines = launcherResultTitleLines(name, width);
    ASSERT_EQ(lines.size(), fitting);
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
    // The ellipsis marks the cut on the last line. A name that fits comes back as one line without
    // it, as the check below shows.
    EXPECT_TRUE(lines.back().endsWith(QChar(0x2026)));
    EXPECT_EQ(launcherResultTitleLines(QStringLiteral("Files"), width), QStringList{QStringLiteral("Files")});
}

TEST(StartLauncherViewTest, IndexingShowsUntilTheCatalogueLandsAndTheEmptyPinsCardWithoutPins)
{
    // Just after the launch, before the first scan landed.
    ViewWorld w(0, {}, false);
    // The labels are looked up afresh on each call, as the view may replace them. findChildren()
    // also returns labels on hidden pages, hence the test for visibility up to the view.
    const auto visibleText = [&](const QString& text) {
        const auto labels = w.view->findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(), [&](QLabel* label) {
            return label->text() == text && label->isVisibleTo(w.view.get());
        });
    };
    EXPECT_TRUE(visibleText(QStringLiteral("Indexing apps...")));
    EXPECT_TRUE(visibleText(QStringLiteral("No pinned apps yet")));
    w.world.install("late", "Late App");
    w.world.catalogue().refreshLauncherApps();
    w.settle();
    EXPECT_FALSE(visibleText(QStringLiteral("Indexing apps...")));
    EXPECT_EQ(w.view->appsGrid()->appModel().rowCount(), 2) << "the application and the Trash";
    EXPECT_TRUE(visibleText(QStringLiteral("Ada Lovelace"))) << "the footer's name";
}

TEST(StartLauncherViewTest, DragsOverPinnedTilesFollowTheTableAndIgnoreForeignOrStaleDrags)
{
    ViewWorld w(6, {"app000", "app001", "app002", "app003"});
    LauncherAppGrid* grid = w.view->pinnedGrid();
    // The centre is asked for at each use, in the viewport's coordinates, because a move changes
    // which pin a row holds.
    const auto tileCentre = [&](int row) { return grid->visualRect(grid->appModel().index(row)).center(); };
    const auto dragOver = [&](int row, QMimeData& data) {
        // The events go straight to the viewport and are handled before sendEvent() returns, so no
        // real drag or pointer is needed and they may live on the stack. The enter event comes
        // first, as in a real drag, because a widget decides there whether it takes the drag.
        QDragEnterEvent enter(tileCentre(row), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &enter);
        QDragMoveEvent move(tileCentre(row), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
        w.settle();
    };
    const QString pinType = QString::fromLatin1(StartLauncherPinnedDrag::mimeType.data());

    // A (row 0) onto C (row 2).
    QMimeData ours;
    // begin() does two things: it notes the pin as the dragged one and returns the payload, which
    // travels under the launcher's own type. A move needs both to match.
    ours.setData(pinType, QByteArray::fromStdString(w.view->pinnedDrag().begin("app000")));
    dragOver(2, ours);
    // The dragged pin goes in before the tile it is over: without A the order is B, C, D, and A
    // before C gives B, A, C, D. The move is made during the drag, so the drop has nothing left to
    // move.
    EXPECT_EQ(w.pinned(), (std::vector<std::string>{"app001", "app000", "app002", "app003"}));
    const auto dropAt = [&](QPoint at, QMimeData& data) {
        QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &drop);
        w.settle();
    };
    dropAt(tileCentre(2), ours);
    EXPECT_FALSE(w.view->pinnedDrag().draggedPinnedID().has_value()) << "a drop on a pinned tile forgets it";

    // A drag of D that ended off the tiles keeps D as the dragged pin, and
    // text from another program over B moves nothing.
    ours.setData(pinType, QByteArray::fromStdString(w.view->pinnedDrag().begin("app003")));
    // The distance between two neighbouring tiles is taken three times past the last pin, which
    // stays in the same row but beyond its tiles. The assertion below makes sure no tile is there,
    // or the drop would forget the pin.
    const QPoint pastTheTiles = tileCentre(3) + QPoint(3 * (tileCentre(3).x() - tileCentre(2).x()), 0);
    ASSERT_FALSE(grid->indexAt(pastTheTiles).isValid());
    dropAt(pastTheTiles, ours);
    EXPECT_EQ(w.view->pinnedDrag().draggedPinnedID(), std::optional<std::string>("app003"));
    QMimeData foreign;
    // The text is the very id of the pin still noted as dragged, so the type of the data is the
    // one thing that tells this drag from the launcher's own. A grid that looked at the noted pin
    // alone would move D here.
    foreign.setText(QStringLiteral("app003"));
    dragOver(0, foreign);
    EXPECT_EQ(w.pinned(), (std::vector<std::string>{"app001", "app000", "app002", "app003"}));
    // D's own drag still moves it, and its drop on a tile forgets it.
    dragOver(0, ours);
    EXPECT_EQ(w.pinned(), (std::vector<std::string>{"app003", "app001", "app000", "app002"}));
    // After the move row 0 is D itself, so a drop on the dragged pin's own tile ends the drag too.
    dropAt(tileCentre(0), ours);
    EXPECT_FALSE(w.view->pinnedDrag().draggedPinnedID().has_value());
}

TEST(StartLauncherViewTest, ThePinMenuOffersUnpinForAPinAndPinOtherwise)
{
    ViewWorld w(6, {"app001"});
    const auto chooseFromMenu = [&](const LauncherAppRecord& app) {
        QString title;
        // The timer is set before the menu opens: a menu that runs its own event loop returns just
        // when it is closed, so it has to be answered from inside that loop. If no menu is up, the
        // assertion leaves this lambda with an empty title and the caller's comparison fails.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            ASSERT_EQ(menu->actions().size(), 1);
            title = menu->actions().front()->text();
            menu->actions().front()->trigger();
            menu->close();
        });
        w.view->showPinMenu(app, QPoint(10, 10));
        w.settle();
        return title;
    };
    // Both records are copied before the first choice, so changes to the pins cannot alter what
    // the menu is asked about later.
    const LauncherAppRecord pinned = *w.world.items().launcherApp("app001");
    const LauncherAppRecord other = *w.world.items().launcherApp("app004");
    EXPECT_EQ(chooseFromMenu(other), QStringLiteral("Pin to Start"));
    // A new pin goes to the end, behind the pins already there; unpinning below takes out the one
    // and leaves the other.
    EXPECT_EQ(w.pinned(), (std::vector<std::string>{"app001", "app004"}));
    EXPECT_EQ(chooseFromMenu(pinned), QStringLiteral("Unpin from Start"));
    EXPECT_EQ(w.pinned(), std::vector<std::string>{"app004"});
}

TEST(StartLauncherViewTest, PowerButtonsShowACaptionThatLetsClicksThroughAndRunThroughTheGate)
{
    ViewWorld w(3);
    const auto& buttons = w.view->powerButtons();
    ASSERT_EQ(buttons.size(), 5U);
    EXPECT_EQ(buttons[2]->toolTip(), QStringLiteral("Shut Down Computer"));
    LauncherPowerButton* sleep = buttons[0];
    // The enter event is made by hand, so the caption does not depend on where the real pointer
    // is. It exists from enter to leave, and caption() is null again afterwards.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), sleep->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(sleep, &enter);
    QWidget* caption = sleep->caption();
    ASSERT_NE(caption, nullptr);
    if (caption == nullptr)
        return;
    EXPECT_TRUE(caption->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QRect plate = sleep->captionPlate();
    // The plate is given in the view's coordinates, so the button's top centre is mapped to the
    // view before the two are compared.
    const QPoint buttonTop = sleep->mapTo(w.view.get(), QPoint(sleep->width() / 2, 0));
    EXPECT_EQ(plate.top(), buttonTop.y() - 34);
    EXPECT_NEAR(plate.center().x(), buttonTop.x(), 1);
    // The plate casts its shadow below it, fainter further down.
    QImage drawn(caption->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the image transparent wherever the caption
    // paints nothing. With the background filled in, the alpha values below would say nothing
    // about the shadow.
    caption->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    // Subtracting the caption's position turns the plate's view coordinates into those of the
    // image. A plate of 80 by 24 at (100, 50) in a caption at (90, 40) starts at (10, 10), its
    // last row is 33, and the point looked at is (50, 36).
    const QPoint below = plate.translated(-caption->pos()).bottomLeft() + QPoint(plate.width() / 2, 3);
    ASSERT_TRUE(drawn.rect().contains(below));
    const double near = drawn.pixelColor(below).alphaF();
    const double far = drawn.pixelColor(below + QPoint(0, 8)).alphaF();
    EXPECT_GT(near, 0.05);
    EXPECT_LT(near, 0.24);
    EXPECT_LT(far, near);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(sleep, &leave);
    EXPECT_EQ(sleep->caption(), nullptr);

    QTest::mouseClick(sleep, Qt::LeftButton);
    w.settle();
    EXPECT_EQ(w.actions, 1);
    EXPECT_EQ(w.world.power->performed().size(), 1U);
}

// The hover spring: up to 1.05 and back to 1 with a slight overshoot
// (damping fraction 0.8), each change from where the tile stands.
TEST(LauncherHoverSpringsTest, ATileSpringsUpWhileHoveredAndBackWhenLeft)
{
    // The springs are given the time with each call and read no clock, so the test can look at any
    // moment without waiting.
    LauncherHoverSprings springs;
    constexpr double up = LauncherHoverSprings::hoverScale;
    EXPECT_EQ(springs.scale(3, 0), 1);
    springs.setHovered(3, 10);
    EXPECT_EQ(springs.scale(3, 10), 1) << "it starts where it stood";
    EXPECT_GT(springs.scale(3, 10.05), 1.01);
    EXPECT_LT(springs.scale(3, 10.05), up);
    double highest = 0;
    for (double t = 10; t < 11; t += 0.005)
        highest = std::max(highest, springs.scale(3, t));
    EXPECT_GT(highest, up) << "it overshoots a little";
    // The limit is 3 % of the rise of 0.05, that is 1.0515. A damping fraction of 0.8 overshoots
    // by about 1.5 %, to roughly 1.0508, so the limit leaves room for that but not for a livelier
    // spring.
    EXPECT_LT(highest, up + 0.05 * 0.03);
    EXPECT_NEAR(springs.scale(3, 10.4), up, 0.0005) << "settled within 0.4 s";
    EXPECT_TRUE(springs.isMoving(10.2));
    EXPECT_FALSE(springs.isMoving(11));
    EXPECT_EQ(springs.scale(4, 10.2), 1) << "the others stay";

    // The pointer moves on half way through: the first tile goes back from
    // where it got to, the next one rises.
    springs.setHovered(3, 20);
    springs.setHovered(std::nullopt, 20.4);
    springs.setHovered(3, 21);
    const double midway = springs.scale(3, 21.05);
    // The change comes at the very moment the scale was read, so tile 3 must give the same value
    // before and after it. A jump here would show as a flicker when the pointer crosses tiles.
    springs.setHovered(4, 21.05);
    EXPECT_DOUBLE_EQ(springs.scale(3, 21.05), midway);
    EXPECT_LT(springs.scale(3, 21.1), midway);
    EXPECT_NEAR(springs.scale(3, 21.6), 1, 0.0005);
    EXPECT_NEAR(springs.scale(4, 21.6), up, 0.0005);
    // A reset puts every tile back at once, without a spring: the same moment that gave almost
    // 1.05 now gives exactly 1.
    springs.reset();
    EXPECT_EQ(springs.scale(4, 21.6), 1);
    EXPECT_FALSE(springs.hovered());
}

TEST(StartLauncherViewTest, AHoveredTileSpringsUpUnlessSelected)
{
    ViewWorld w(30, {"app000", "app001"});
    LauncherAppGrid& grid = *w.view->appsGrid();
    const QModelIndex second = grid.model()->index(1, 0);
    const QPoint centre = grid.visualRect(second).center();
    QTest::mouseMove(grid.viewport(), centre);
    w.settle();
    EXPECT_EQ(grid.hoverSprings().hovered(), 1);
    // Asking for the scale one second ahead of the grid's clock gives the settled value without
    // waiting for it.
    const double at = grid.now();
    EXPECT_NEAR(grid.hoverSprings().scale(1, at + 1), LauncherHoverSprings::hoverScale, 0.0005);

    // The keyboard selection on that tile: never scaled.
    for (int press = 0; press < 3; ++press)
        w.key(Qt::Key_Right);
    ASSERT_EQ(w.selectedTile(), 3) << "the second tile of All apps after two pins";
    EXPECT_EQ(grid.tileScale(second), 1);
}

TEST(StartLauncherViewTest, TheSearchCapsuleEasesIntoItsFocusedLookAndTheClearButtonFades)
{
    ViewWorld w(3);
    LauncherSearchHeader& header = *w.view->searchHeader();
    QVariantAnimation& focus = header.focusTransition();
    EXPECT_EQ(focus.duration(), 150);
    // Runs a transition to its end, whichever way it goes.
    const auto finish = [](QVariantAnimation& animation) {
        // A transition running backward ends at time 0, so the end depends on the direction.
        // Reaching it also stops the animation, as a real run would.
        animation.setCurrentTime(animation.direction() == QAbstractAnimation::Forward ? animation.duration() : 0);
    };
    // The field may have taken the keyboard when the view was shown, so the focus is taken away
    // first to give both directions a known start.
    w.view->searchField()->clearFocus();
    w.settle();
    finish(focus);
    EXPECT_EQ(header.focusProgress(), 0) << "unfocused: outline at 14 %, no shadow";

    w.view->searchField()->setFocus();
    w.settle();
    ASSERT_EQ(focus.state(), QAbstractAnimation::Running);
    // 75 is half of the 150 ms. A steady transition would stand at 0.5 here; a quadratic ease-out,
    // for one, would be at 0.75.
    focus.setCurrentTime(75);
    EXPECT_GT(header.focusProgress(), 0.5) << "ease-out: more than half way at half time";
    EXPECT_LT(header.focusProgress(), 1);
    finish(focus);
    EXPECT_EQ(header.focusProgress(), 1);
    // The panel going away takes the keyboard from the window, not the
    // field from it: the next showing starts focused, without a transition.
    QWidget other;
    other.show();
    other.activateWindow();
    w.settle();
    ASSERT_FALSE(w.view->searchField()->hasFocus()) << "the view's window is no longer active";
    EXPECT_EQ(header.focusProgress(), 1);
    EXPECT_NE(focus.state(), QAbstractAnimation::Running);
    // The shadow lies below the capsule, 3 points down and softened.
    const QImage drawn = header.grab().toImage();
    const QRectF capsule = header.capsule();
    // The point is in the middle of the capsule's width, away from its rounded ends, and 4 points
    // below its lower edge, where the capsule itself no longer paints.
    const QColor below = drawn.pixelColor(static_cast<int>(capsule.center().x()), static_cast<int>(capsule.bottom()) + 4);
    EXPECT_GT(below.alpha(), 0) << "a shadow under the focused capsule";

    QVariantAnimation& clear = header.clearTransition();
    EXPECT_EQ(clear.duration(), 120);
    QTest::keyClicks(w.view->searchField(), QStringLiteral("a"));
    w.settle();
    QWidget* button = w.view->findChild<QWidget*>(QStringLiteral("LauncherClearButton"));
    ASSERT_TRUE(button != nullptr);
    EXPECT_TRUE(button->isVisible()) << "it comes in with the text";
    // The fade-in is brought to its end first, so that clearing the text starts the fade-out from
    // a fully shown button.
    finish(clear);
    w.view->searchField()->clear();
    w.settle();
    EXPECT_TRUE(button->isVisible()) << "fading out";
    EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents)) << "no clicks while it goes";
    // The button is hidden when the fade ends, not when the text goes; until then it is on screen
    // but lets clicks through.
    finish(clear);
    w.settle();
    EXPECT_FALSE(button->isVisible());
}

TEST(LauncherShadowTest, AnIconsShadowIsSoftAndFaintBelowIt)
{
    QImage square(20, 20, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::white);
    const QImage shadow = softShadow(square, 2, QColor::fromRgbF(0, 0, 0, 0.16F));
    // The blur radius of 2 is added on all sides: 20 + 2 + 2 = 24. The square therefore covers
    // pixels 2 to 21 of the result, so (12, 12) is inside it, 1 is in the margin and 3 just within
    // the edge.
    EXPECT_EQ(shadow.size(), QSize(24, 24));
    EXPECT_NEAR(shadow.pixelColor(12, 12).alphaF(), 0.16, 0.01) << "full strength under the middle";
    EXPECT_GT(shadow.pixelColor(1, 12).alphaF(), 0) << "softened past the edge";
    EXPECT_LT(shadow.pixelColor(1, 12).alphaF(), shadow.pixelColor(3, 12).alphaF());
    // The source is white, yet the shadow is black: the image gives the shape through its alpha,
    // and the colour comes from the argument.
    EXPECT_EQ(shadow.pixelColor(12, 12).red(), 0);
}

TEST(LauncherTileDelegateTest, ATilesNameStaysInsideTheTileInAtMostTwoLines)
{
    const QFont font = launcherFont(11, QFont::Medium);
    const double width = 60;
    const QFontMetricsF metrics(font);
    struct Case {
        const char* name;
        int lines;
        bool cut;
    };
    // The cases are a name that fits, one with spaces that is too long, and one long word without
    // a space, which has to be broken between letters to stay within the width.
    for (const Case& c : {Case{"Files", 1, false}, Case{"ImageMagick (color depth=q16)", 2, true},
                          Case{"Supercalifragilisticexpialidocious", 2, true}}) {
        SCOPED_TRACE(c.name);
        const QStringList lines = launcherTextLines(QString::fromUtf8(c.name), font, width, 2);
        ASSERT_EQ(lines.size(), c.lines);
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        EXPECT_EQ(!lines.isEmpty() && lines.back().endsWith(QChar(0x2026)), c.cut);
    }
}

TEST(LauncherTileDelegateTest, ATwoLineNameIsPaintedWhole)
{
    // The lowest row the name inks, on a tile painted on black.
    const auto lowestInk = [](const char* name) {
        QStandardItemModel model;
        model.appendRow(new QStandardItem(QString::fromUtf8(name)));
        // The image is higher than the tile by the spacing between rows, so ink that runs out
        // below the tile is still found.
        QImage image(72, LauncherAppGrid::tileHeight + LauncherAppGrid::rowSpacing, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 72, LauncherAppGrid::tileHeight);
        LauncherTileDelegate().paint(&painter, option, model.index(0, 0));
        painter.end();
        // Rows are searched from the bottom up, so the first bright pixel is in the lowest row
        // with ink. The limit of 128 passes over faint edges, and -1 means nothing was drawn,
        // which the assertion after the first call rules out.
        for (int y = image.height() - 1; y >= 0; --y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) > 128)
                    return y;
        return -1;
    };
    const QFontMetricsF metrics(launcherFont(11, QFont::Medium));
    const int oneLine = lowestInk("Files");
    ASSERT_GT(oneLine, 0);
    // "agick (c…" on the second line: its descender lies a line below the
    // first line's baseline and more.
    EXPECT_GE(lowestInk("ImageMagick (color depth=q16)"), oneLine + metrics.lineSpacing())
        << "the second line is drawn down to its descenders";
}

TEST(LauncherIconsTest, AFileRowsIconComesFromItsNameWithoutReadingTheFile)
{
    LauncherWorld world;
    LauncherIcons icons{world.applications};
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tervalin-icon-test";
    std::filesystem::create_directories(folder);
    // PNG bytes in a file named as text: the name decides.
    std::ofstream(folder / "notes.txt", std::ios::binary) << "\x89PNG\r\n\x1a\n";
    const LauncherFileRecord notes{(folder / "notes.txt").string(), "notes.txt", "Text", folder / "notes.txt"};
    const LauncherFileRecord gone{"/nonexistent/report.txt", "report.txt", "Text", "/nonexistent/report.txt"};
    // The name ends in .png, so going by the name alone would give a picture's icon; a folder has
    // to be recognised before its name counts.
    const LauncherFileRecord directory{folder.string(), "tervalin-icon-test.png", "Folder", folder};

    const std::string text = icons.fileIconName(gone);
    // The exact icon name for text may differ between systems, so a part of it is enough here, and
    // the existing file is then held to the same name as the one that does not exist.
    EXPECT_THAT(text, ::testing::HasSubstr("text"));
    EXPECT_EQ(icons.fileIconName(notes), text);
    EXPECT_EQ(icons.fileIconName(directory), "folder");
    std::filesystem::remove_all(folder);
}

TEST(ScreenshotEditorIconTest, EachSizeIsDrawnOnceAndShared)
{
    // The images are held by reference and their addresses compared, which shows that the second
    // call drew nothing new. `first` is read again after the 32 size was added, so a cached image
    // must not move when another size joins it.
    const QImage& first = screenshotEditorIcon(64);
    const QImage& again = screenshotEditorIcon(64);
    const QImage& small = screenshotEditorIcon(32);
    EXPECT_EQ(&first, &again);
    EXPECT_NE(&first, &small);
    EXPECT_EQ(first.size(), QSize(64, 64));
    EXPECT_EQ(small.size(), QSize(32, 32));
    // The corners outside the rounded square stay clear; the centre holds
    // the blue dot.
    EXPECT_EQ(qAlpha(first.pixel(1, 1)), 0);
    const QColor centre = first.pixelColor(32, 32);
    EXPECT_GT(centre.blueF(), 0.8);
}

} // namespace
} // namespace tervalin::app
