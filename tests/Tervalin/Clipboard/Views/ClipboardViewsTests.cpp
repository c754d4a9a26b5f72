// SPDX-License-Identifier: GPL-3.0-or-later
// The panel, the phone popover and the image picker, offscreen, driven as a
// user would, on a history of scripted items and virtual time.
#include "Tervalin/Clipboard/ClipboardHistoryController.h"
#include "Tervalin/Clipboard/ClipboardPanelTexts.h"
#include "Tervalin/Clipboard/PhoneSharing.h"
#include "Tervalin/Clipboard/Views/ClipboardHistoryView.h"
#include "Tervalin/Clipboard/Views/ClipboardImagePickerView.h"
#include "Tervalin/Clipboard/Views/ClipboardRowDelegate.h"
#include "Tervalin/Clipboard/Views/PhoneQRPopover.h"
#include "Tervalin/Clipboard/Views/QRCodeImage.h"
#include "Tervalin/Clipboard/Views/QtClipboardPanels.h"

#include "Support/ClipboardWorld.h"

#include "Platform/Foundation/Observation/NotificationCenter.h"
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"
#include "Platform/Notify/sim/SimNotify.h"
#include "Platform/Notify/sim/SimNotifyBus.h"
#include "Platform/PhoneShare/sim/SimPhoneShare.h"
#include "Platform/UI/QtText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <fstream>

namespace tervalin::app {
namespace {

namespace texts = clipboard_texts;

ClipboardItem text(std::string id, std::string content, bool pinned = false)
{
    return ClipboardItem{std::move(id), std::move(content), pinned, {}, nullptr};
}

std::vector<std::string> ids(const std::vector<ClipboardItem>& list)
{
    std::vector<std::string> result;
    for (const auto& item : list)
        result.push_back(item.id);
    return result;
}

// A widget the view must have; throws (failing the test) when it has none.
template <typename T>
T& child(const QObject& root, const char* name)
{
    // Searches the whole tree below `root`; a widget with the right name but another type counts
    // as missing.
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
        throw std::runtime_error(std::string("no widget ") + name);
    return *found;
}

// The text of the visible empty state, if one shows.
QString visibleEmptyText(const QWidget& root)
{
    // More than one label may carry this name, so the visible one is looked for. isVisibleTo asks
    // whether the label would show if `root` did, so this also works on a view that was never
    // shown.
    for (const QLabel* label : root.findChildren<QLabel*>(QStringLiteral("emptyText"))) {
        if (label->isVisibleTo(&root))
            return label->text();
    }
    return {};
}

// Counts the paints of a widget while it lives.
class PaintCounter final : public QObject {
public:
    // The count belongs to the caller and must outlive this object. Qt drops the filter when the
    // object is destroyed.
    PaintCounter(QWidget& widget, int& paints) : paints_(paints) { widget.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints_;
        // False passes the event on, so the widget still paints as usual.
        return false;
    }

private:
    int& paints_;
};

class ClipboardViewsTest : public ::testing::Test {
protected:
    ClipboardViewsTest()
    {
        files.emplace(world.scheduler, world.home.root() / "runtime" / "share");
        std::filesystem::create_directories(world.home.root() / "runtime");
        // `sharing` is built from `*files`, so `files` has to be filled first.
        sharing.emplace(share, *files);
    }

    ClipboardItem image(std::string id, int width, int height)
    {
        // Opaque, with red 0x33, green 0x66 and blue 0xCC; the thumbnail test looks for this
        // colour on screen. One PNG serves as both the image's bytes and its PNG form.
        auto png = std::make_shared<const std::string>(world.png(width, height, 0xFF3366CC));
        return ClipboardItem{std::move(id), ClipboardImage{png, "image/png", width, height}, false, {}, png};
    }

    std::unique_ptr<ClipboardHistoryView> makeView()
    {
        // The callbacks write into the fixture: `picked` collects the ids of chosen items in
        // order, and `closes` counts the requests to close.
        auto view = std::make_unique<ClipboardHistoryView>(
            ClipboardHistoryView::Environment{store, world.scheduler, &*sharing},
            [this](const ClipboardItem& item) { picked.push_back(item.id); }, [this] { ++closes; });
        view->show();
        return view;
    }

    // A click on a part of the row at `row`.
    static void click(ClipboardHistoryView& view, int row, ClipboardRowDelegate::Part part)
    {
        // The parts of a row are areas the delegate works out, not widgets, so the click is aimed
        // at the middle of the part's rectangle. visualRect answers in the viewport's coordinates,
        // which is why the viewport gets the click and not the list.
        QListView* list = view.list();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ClipboardRowDelegate::partRect(rect, part).center());
    }

    testing::ClipboardWorld world;
    // A reference into `world`, which is declared first and so outlives it. Calling makeStore()
    // again in a test would leave it dangling.
    ClipboardHistoryStore& store = world.makeStore();
    platform::SimPhoneShare share{world.scheduler};
    std::optional<PhoneShareFiles> files;
    std::optional<PhoneSharing> sharing;
    std::vector<std::string> picked;
    int closes = 0;
};

TEST_F(ClipboardViewsTest, anEmptyHistoryShowsNothingCopiedWithoutSearchOrClear)
{
    auto view = makeView();
    EXPECT_EQ(visibleEmptyText(*view), platform::toQString(texts::nothingCopied));
    EXPECT_FALSE(view->searchField()->isVisibleTo(view.get()));
    EXPECT_FALSE(child<QPushButton>(*view, "clipboardClear").isVisibleTo(view.get()));
    EXPECT_EQ(view->size(), QSize(340, 440));
}

// The history's file is read off the main queue: a panel opened before it
// is in shows what was copied meanwhile, then the items read too.
TEST_F(ClipboardViewsTest, aPanelOpenedWhileTheHistoryIsReadShowsItsItemsOnceRead)
{
    // Sealed before monitoring starts, under a key that is made here if the keeper has none.
    world.writeEncrypted(R"([{"text":"from the file","pinned":false,"date":1000}])");
    store.startMonitoring();
    store.add(std::string("copied meanwhile"));
    const auto view = makeView();
    // Asks the view afresh on every call, so the same view is compared before and after the file
    // is in.
    const auto shown = [&view] {
        std::vector<std::string> texts;
        for (const auto& item : view->shownItems())
            texts.push_back(testing::ClipboardWorld::textOf(item));
        return texts;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"copied meanwhile"}));
    // Only now does the scheduler run, and the read completes. The item from the file goes below
    // the one copied meanwhile.
    world.settle();
    EXPECT_EQ(shown(), (std::vector<std::string>{"copied meanwhile", "from the file"}));
}

TEST_F(ClipboardViewsTest, clearShowsOnlyWithAnUnpinnedItemAndKeepsThePinnedOnes)
{
    store.items.set({text("a", "one", true), text("b", "two", true)});
    auto view = makeView();
    auto* clear = &child<QPushButton>(*view, "clipboardClear");
    EXPECT_FALSE(clear->isVisibleTo(view.get()));
    // Changes the history under an open view: the button has to follow the store without the view
    // being rebuilt.
    store.items.set({text("a", "one", true), text("b", "two", true), text("c", "three")});
    ASSERT_TRUE(clear->isVisibleTo(view.get()));
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(ids(store.items.get()), (std::vector<std::string>{"a", "b"}));
    // With the unpinned item gone the button hides itself again, after its own click.
    EXPECT_FALSE(clear->isVisibleTo(view.get()));
}

TEST_F(ClipboardViewsTest, typingFiltersAndAQueryOfSpacesListsEverything)
{
    store.items.set({text("p", "Meeting at noon", true), image("img", 4, 4), text("t", "lunch at the cafe")});
    auto view = makeView();
    auto* clearSearch = &child<QToolButton>(*view, "clipboardClearSearch");
    // The keys add up in the field: three spaces, then "   AT ", then "   AT zzz".
    QTest::keyClicks(view->searchField(), QStringLiteral("   "));
    EXPECT_EQ(ids(view->shownItems()), (std::vector<std::string>{"p", "img", "t"}));
    EXPECT_TRUE(clearSearch->isVisibleTo(view.get()));
    QTest::keyClicks(view->searchField(), QStringLiteral("AT "));
    // The spaces in front must be ignored, as neither text contains "   at ", and case does not
    // count: "AT" finds "at" in both. The image has no text to match and drops out.
    EXPECT_EQ(ids(view->shownItems()), (std::vector<std::string>{"p", "t"}));
    QTest::keyClicks(view->searchField(), QStringLiteral("zzz"));
    EXPECT_EQ(visibleEmptyText(*view), platform::toQString(texts::noMatches));
    // The field has to stay when nothing matches, or the query could not be changed.
    EXPECT_TRUE(view->searchField()->isVisibleTo(view.get()));
    QTest::mouseClick(clearSearch, Qt::LeftButton);
    EXPECT_EQ(ids(view->shownItems()), (std::vector<std::string>{"p", "img", "t"}));
    EXPECT_FALSE(clearSearch->isVisibleTo(view.get()));
}

TEST_F(ClipboardViewsTest, rowsPickPinAndRemove)
{
    store.items.set({text("p", "pinned", true), text("t", "plain")});
    auto view = makeView();
    click(*view, 1, ClipboardRowDelegate::Part::main);
    EXPECT_EQ(picked, std::vector<std::string>{"t"});
    click(*view, 1, ClipboardRowDelegate::Part::pin);
    // Accepts either place for the pinned item: still at row 1, or moved to the front.
    EXPECT_TRUE(store.items.get()[1].pinned || store.items.get()[0].id == "t");
    // Removing works on a pinned item too.
    click(*view, 0, ClipboardRowDelegate::Part::remove);
    EXPECT_EQ(store.items.get().size(), 1u);
}

TEST_F(ClipboardViewsTest, escapeClosesAndReturnDoesNothing)
{
    store.items.set({text("t", "plain")});
    auto view = makeView();
    // Return goes first, so the zero count and the empty list are checked before Escape closes
    // anything.
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(picked.empty());
    QTest::keyClick(view->searchField(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
}

TEST_F(ClipboardViewsTest, withoutAPhoneTheSendActionSaysSoAndSendsNothing)
{
    store.items.set({image("img", 8, 8)});
    auto view = makeView();
    click(*view, 0, ClipboardRowDelegate::Part::send);
    // The phone service answers later, never inside the click.
    EXPECT_EQ(view->notice(), QString());
    // Delivers the phone service's answer, an empty list of phones, which the view turns into its
    // notice.
    world.scheduler.runUntilIdle();
    EXPECT_EQ(view->notice(), platform::toQString(texts::noPhone));
    EXPECT_TRUE(share.sent.empty());
}

TEST_F(ClipboardViewsTest, anImageGoesToTheOnePhoneAtOnce)
{
    share.phones = {{"phone1", "Pixel"}};
    store.items.set({image("img", 8, 8)});
    auto view = makeView();
    click(*view, 0, ClipboardRowDelegate::Part::send);
    world.scheduler.runUntilIdle();
    ASSERT_EQ(share.sent.size(), 1u);
    EXPECT_EQ(share.sent[0].file.extension(), ".png");
    // With a single phone there is nothing to choose and an image has no code to show, so no
    // popover is made.
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("phonePopover")), nullptr);
}

TEST_F(ClipboardViewsTest, aTextGoesThroughThePopoverAMomentAfterItCloses)
{
    share.phones = {{"phone1", "Pixel"}};
    store.items.set({text("t", "https://example.org")});
    auto view = makeView();
    click(*view, 0, ClipboardRowDelegate::Part::send);
    // Found by object name, then checked for its type; the result is null if either does not fit.
    auto* popover = dynamic_cast<PhoneQRPopover*>(view->findChild<QWidget*>(QStringLiteral("phonePopover")));
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->showsCode());
    // The text is a web address, which gets the caption for links.
    EXPECT_EQ(child<QLabel>(*popover, "phoneCaption").text(), platform::toQString(texts::linkCaption));
    auto* send = &child<QPushButton>(*popover, "phoneSend");
    EXPECT_EQ(send->text(), platform::toQString(texts::sendInstead));
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_FALSE(popover->isVisible());
    // Nothing has gone at 0.14 s and the text has at 0.16 s, which places the delay between the
    // two. The popover is hidden before the wait begins.
    world.scheduler.advance(platform::seconds(0.14));
    EXPECT_TRUE(share.sent.empty());
    world.scheduler.advance(platform::seconds(0.02));
    ASSERT_EQ(share.sent.size(), 1u);
    EXPECT_EQ(share.sent[0].text, "https://example.org");
}

TEST(PhoneQRPopoverTest, aTextOverTheLimitShowsTheNoteAndTheSendButton)
{
    // The limit is tried from both sides: 1200 characters still get a code and 1201 do not.
    PhoneQRPopover fits(std::string(1200, 'a'), {});
    EXPECT_TRUE(fits.showsCode());
    EXPECT_EQ(fits.codeImage().size(), QSize(380, 380));
    PhoneQRPopover tooLong(std::string(1201, 'a'), {});
    EXPECT_FALSE(tooLong.showsCode());
    EXPECT_EQ(child<QLabel>(tooLong, "phoneCaption").text(), platform::toQString(texts::tooLong));
    // Without a code there is nothing to send "instead" of, so the button carries the plain
    // wording.
    EXPECT_EQ(child<QPushButton>(tooLong, "phoneSend").text(), platform::toQString(texts::send));
}

// zbarimg reads the drawn code back: the squares are a code a camera reads.
TEST(QRCodeImageTest, decodesToTheTextWithItsLineBreakAndAccents)
{
    // The line break comes first and the é is two bytes of UTF-8, so a code made from trimmed or
    // re-encoded text would not compare equal.
    const std::string message = "\nhttps://example.org/caf\xC3\xA9";
    const QImage code = makeQRCodeImage(message, 380);
    ASSERT_FALSE(code.isNull());
    // Hard squares: only black and white.
    for (int y = 0; y < code.height(); y += 7) {
        for (int x = 0; x < code.width(); x += 7) {
            // Every seventh pixel each way is enough to catch the greys of a smoothed image. The
            // mask drops the alpha byte, so only the colour counts.
            const QRgb pixel = code.pixel(x, y) & 0xFFFFFF;
            ASSERT_TRUE(pixel == 0 || pixel == 0xFFFFFF);
        }
    }
    // A reader needs an empty margin around a code: 40 white pixels on each side of 380 make 460.
    QImage framed(460, 460, QImage::Format_RGB32);
    framed.fill(Qt::white);
    for (int y = 0; y < 380; ++y)
        for (int x = 0; x < 380; ++x)
            framed.setPixel(x + 40, y + 40, code.pixel(x, y));
    const QString file = QDir::tempPath() + QStringLiteral("/tervalin-qr-test.png");
    ASSERT_TRUE(framed.save(file));
    platform::LinuxProcessRunner runner;
    platform::ProcessSpec spec;
    spec.executable = "zbarimg";
    // Raw output leaves out the name of the code type, and binary mode keeps the reader from
    // converting the characters, so the bytes can be compared as they are.
    spec.arguments = {"--raw", "-q", "-Sbinary", file.toStdString()};
    const auto result = runner.run(spec);
    // Removed before the assertions, which may leave the test early.
    QFile::remove(file);
    ASSERT_EQ(result.outcome, platform::ProcessResult::Outcome::exited) << result.launchError;
    ASSERT_EQ(result.exitStatus, 0) << result.error;
    std::string decoded = result.output;
    // Drops at most one line break at the end of the output. The message's own break is at its
    // start and stays.
    if (decoded.ends_with('\n'))
        decoded.pop_back();
    EXPECT_EQ(decoded, message);
}

TEST_F(ClipboardViewsTest, thePickerListsImagesOnlyAndAnswersItsCallbacks)
{
    std::vector<std::string> answers;
    store.items.set({text("t", "text"), image("wide", 200, 50), image("tall", 50, 200)});
    const auto thumbnails = std::make_shared<ClipboardThumbnails>(world.scheduler);
    // Both callbacks append to one list, so the final check covers their order as well as their
    // values. The image is told by its width: 200 is the first cell.
    ClipboardImagePickerView picker(
        store, [&answers](const ClipboardImage& image) { answers.push_back("pick:" + std::to_string(image.width)); },
        [&answers] { answers.push_back("cancel"); }, thumbnails);
    picker.show();
    EXPECT_EQ(ids(picker.shownItems()), (std::vector<std::string>{"wide", "tall"}));
    EXPECT_EQ(picker.size(), QSize(360, 380));
    // Dark whatever the desktop's appearance.
    EXPECT_LT(picker.palette().color(QPalette::Window).lightness(), 60);
    const QRect first = picker.grid()->visualRect(picker.grid()->model()->index(0, 0));
    QTest::mouseClick(picker.grid()->viewport(), Qt::LeftButton, {}, first.center());
    QTest::keyClick(&picker, Qt::Key_Escape);
    EXPECT_EQ(answers, (std::vector<std::string>{"pick:200", "cancel"}));

    // Built while the store still holds images and emptied afterwards, so the empty state must
    // come from following the store. It takes no callbacks, as nothing is clicked.
    ClipboardImagePickerView empty(store, {}, {}, thumbnails);
    store.items.set({text("t", "text")});
    QApplication::processEvents();
    EXPECT_EQ(visibleEmptyText(empty), platform::toQString(texts::noImages));
}

TEST(ClipboardThumbnailsTest, fillsThePickerCellCroppingTheOverflow)
{
    testing::ClipboardWorld world;
    ClipboardThumbnails thumbnails(world.scheduler);
    auto png = std::make_shared<const std::string>(world.png(400, 100, 0xFF00FF00));
    const ClipboardItem wide{"w", ClipboardImage{png, "image/png", 400, 100}, false, {}, png};
    // The first request for a picture only starts the work, so its result is dropped. The same
    // request after settling gets the finished thumbnail.
    thumbnails.thumbnail(wide, {92, 64}, ClipboardThumbnails::Fit::fill, 1);
    thumbnails.thumbnail(wide, {40, 30}, ClipboardThumbnails::Fit::whole, 1);
    world.settle();
    const QPixmap cell = thumbnails.thumbnail(wide, {92, 64}, ClipboardThumbnails::Fit::fill, 1);
    // Filling 92 by 64 from 400 by 100 scales by 0.64, the larger of the two ratios, to 256 by 64;
    // the width is then cut to 92.
    EXPECT_EQ(cell.size(), QSize(92, 64));
    const QPixmap row = thumbnails.thumbnail(wide, {40, 30}, ClipboardThumbnails::Fit::whole, 1);
    // Showing the whole picture in 40 by 30 scales by 0.1, the smaller ratio, which gives 40 by 10
    // with nothing cut.
    EXPECT_EQ(row.size(), QSize(40, 10));
}

// A screenshot's PNG takes tens of milliseconds to decode: a paint never
// waits for it. A row is drawn without its thumbnail, which is made on the
// thumbnails' queue once however often the row is painted meanwhile, and
// the list paints again when it is ready; a picture that does not decode is
// drawn empty and never decoded again.
TEST_F(ClipboardViewsTest, thumbnailsAreMadeOffThePaintAndDrawnOnceReady)
{
    // The first 40 bytes keep the PNG signature and header but lose the pixel data, so this looks
    // like a PNG and still cannot be decoded.
    const auto damaged = std::make_shared<const std::string>(world.png(8, 8, 0xFF000000).substr(0, 40));
    store.items.set({image("picture", 400, 300),
                     ClipboardItem{"damaged", ClipboardImage{damaged, "image/png", 8, 8}, false, {}, damaged}});
    const auto thumbnails = std::make_shared<ClipboardThumbnails>(world.scheduler);
    ClipboardHistoryView view({store, world.scheduler, &*sharing, thumbnails}, {}, {});
    view.show();
    // Runs whatever opening the view has queued, so that the pending count below holds decodings
    // alone.
    world.settle();
    QWidget* rows = view.list()->viewport();
    const QRect main =
        ClipboardRowDelegate::partRect(view.list()->visualRect(view.list()->model()->index(0, 0)), ClipboardRowDelegate::Part::main);
    // A point 20 pixels into the row's main part lies on the thumbnail.
    const QPoint thumbnailMiddle(main.left() + 20, main.center().y());
    const QColor drawn(0x33, 0x66, 0xCC);

    // Grabbing paints the rows, which asks for both thumbnails; the picture's colour cannot be
    // there yet. The second grab paints them again and must not queue more work.
    EXPECT_NE(rows->grab().toImage().pixelColor(thumbnailMiddle), drawn);
    rows->grab();
    EXPECT_EQ(world.scheduler.pendingCount(), 2U) << "one decoding for each picture";
    int paints = 0;
    // Attached after the grabs, so it counts only the repaint that the finished thumbnails bring
    // about.
    PaintCounter counter(*rows, paints);
    world.settle();
    // The scheduler runs the decodings, but Qt delivers the paints they ask for through its own
    // event loop.
    QApplication::processEvents();
    EXPECT_GT(paints, 0) << "the list paints again once the thumbnails are ready";
    EXPECT_EQ(rows->grab().toImage().pixelColor(thumbnailMiddle), drawn);
    // The grab above painted the damaged row too, so an empty queue shows that its failure is
    // remembered.
    EXPECT_EQ(world.scheduler.pendingCount(), 0U) << "nothing is decoded again";
}

// The controller with the real popup: however the popup closes, the next hot
// key opens it again.
TEST_F(ClipboardViewsTest, aPopupClosedByTheToolkitLetsTheNextToggleOpenIt)
{
    auto bus = std::make_shared<platform::SimNotifyBus>();
    platform::SimNotify notify(bus);
    platform::NotificationCenter center;
    QtClipboardPanels panels(ClipboardHistoryView::Environment{store, world.scheduler, &*sharing}, nullptr);
    ClipboardHistoryController controller({world.scheduler, world.defaults, notify, center, store, panels,
                                           [] { return true; }, [] {}});
    controller.togglePanel();
    QWidget* first = panels.historyPanel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), QSize(340, 440));
    // Hides the popup behind the controller's back, as the toolkit does when it closes one. The
    // controller must notice, or the next toggle would close instead of open.
    first->hide();
    EXPECT_FALSE(controller.isPanelOpen());
    controller.togglePanel();
    EXPECT_TRUE(controller.isPanelOpen());
    // Asked for again because the toggle may have made a new widget; `first` is not used after it
    // was hidden.
    QWidget* second = panels.historyPanel();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    ClipboardHistoryView* view = panels.historyView();
    ASSERT_NE(view, nullptr);
    // Closes by the other route, through the view's own Escape handling, and the controller must
    // end in the same state.
    QTest::keyClick(view->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(controller.isPanelOpen());
}

} // namespace
} // namespace tervalin::app
