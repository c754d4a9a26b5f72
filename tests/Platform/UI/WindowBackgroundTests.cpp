// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/MemoryReadying.h"
#include "Platform/UI/WindowBackground.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {
namespace {

// Checks that readying memory for writing maps its pages without altering a byte, and that a
// window painting its own background shows the same pixels as one painted by the toolkit. The
// memory tests map untouched memory, call readyForWriting and ask the kernel through mincore which
// pages are resident. The background tests build the same window twice for each look, once per
// painter, dress both alike and compare the two pictures. One test renders into an image at two
// scales, the other shows the window and grabs it from the screen.
std::size_t pageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

// Fresh anonymous memory, unmapped until touched.
class FreshMemory {
public:
    explicit FreshMemory(std::size_t bytes) : bytes_(bytes)
    {
        // The kernel gives such memory zeroed pages at the first touch, so a page no one has
        // written can be told from one that was readied. A failed mapping is kept as null, which
        // the tests assert against before they use the memory.
        void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        begin_ = at == MAP_FAILED ? nullptr : static_cast<unsigned char*>(at);
    }
    ~FreshMemory()
    {
        if (begin_ != nullptr)
            ::munmap(begin_, bytes_);
    }
    // The destructor unmaps the range, so a copy would unmap it a second time.
    FreshMemory(const FreshMemory&) = delete;
    FreshMemory& operator=(const FreshMemory&) = delete;

    unsigned char* begin() const { return begin_; }
    std::size_t bytes() const { return bytes_; }

    // A failed query counts as 0 pages, which matches neither count the test below expects.
    std::size_t residentPages() const
    {
        // mincore writes one byte for each page the range touches, so the length is rounded up:
        // with 4096-byte pages, 10000 bytes need (10000 + 4095) / 4096 = 3 entries.
        std::vector<unsigned char> resident((bytes_ + pageSize() - 1) / pageSize());
        if (::mincore(begin_, bytes_, resident.data()) != 0)
            return 0;
        std::size_t count = 0;
        // The lowest bit alone tells whether the page is resident; the other bits are reserved and
        // must not be added in.
        for (const unsigned char page : resident)
            count += page & 1;
        return count;
    }

private:
    unsigned char* begin_ = nullptr;
    std::size_t bytes_;
};

TEST(MemoryReadyingTest, MapsEveryWholePageOfFreshMemoryAndChangesNoByte)
{
    // Several pieces' worth, so that helper threads take part.
    const std::size_t pages = 3 * 1024 + 7;
    FreshMemory memory(pages * pageSize());
    ASSERT_NE(memory.begin(), nullptr);
    // A pattern in the first and last pages, written before: those two are
    // mapped already, the pages between are fresh.
    for (std::size_t at = 0; at < pageSize(); ++at) {
        // The cast wraps at 256: offset 40 holds 281 - 256 = 25. The two pages use different
        // factors, so bytes that were moved or swapped between them would show as well as cleared
        // ones.
        memory.begin()[at] = static_cast<unsigned char>(at * 7 + 1);
        memory.begin()[memory.bytes() - pageSize() + at] = static_cast<unsigned char>(at * 13 + 5);
    }
    // Proves the starting point: were more pages resident already, the count after the call would
    // not show that the call mapped them.
    ASSERT_EQ(memory.residentPages(), 2u);

    EXPECT_TRUE(readyForWriting(memory.begin(), memory.bytes()));

    // Counted before the loops below read the memory, because reading a page touches it and could
    // make it resident by itself.
    EXPECT_EQ(memory.residentPages(), pages);
    for (std::size_t at = 0; at < pageSize(); ++at) {
        ASSERT_EQ(memory.begin()[at], static_cast<unsigned char>(at * 7 + 1)) << at;
        ASSERT_EQ(memory.begin()[memory.bytes() - pageSize() + at], static_cast<unsigned char>(at * 13 + 5)) << at;
    }
    for (std::size_t at = pageSize(); at < memory.bytes() - pageSize(); ++at)
        ASSERT_EQ(memory.begin()[at], 0) << at;
}

TEST(MemoryReadyingTest, LeavesThePagesTheRangeOnlyPartlyCovers)
{
    FreshMemory memory(4 * pageSize());
    ASSERT_NE(memory.begin(), nullptr);
    // From the middle of the first page to the middle of the last: only the
    // two pages between are wholly inside.
    EXPECT_TRUE(readyForWriting(memory.begin() + pageSize() / 2, 3 * pageSize()));
    std::vector<unsigned char> resident(4);
    ASSERT_EQ(::mincore(memory.begin(), memory.bytes(), resident.data()), 0);
    // With 4096-byte pages the range runs from 2048 to 14336. Pages 1 and 2, bytes 4096 to 12287,
    // lie wholly inside; pages 0 and 3 are half covered and must stay untouched.
    EXPECT_EQ(resident, (std::vector<unsigned char>{0, 1, 1, 0}));
}

// A top-level window, its background painted by the toolkit or by
// WindowBackground, with a label in a layout.
class Window : public QWidget {
public:
    explicit Window(bool ownBackground) : own_(ownBackground)
    {
        // The optional stays empty in a toolkit-painted window, so paintEvent has to look at own_
        // before it dereferences background_.
        if (ownBackground)
            background_.emplace(*this);
        auto* row = new QHBoxLayout(this);
        row->addWidget(new QLabel(QStringLiteral("Beside the background")));
        row->addStretch();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Qt has filled the background before it calls paintEvent, so returning here leaves the
        // toolkit's own pixels to compare with.
        if (!own_)
            return;
        QPainter painter(this);
        background_->paint(painter, event->region());
    }

private:
    bool own_;
    std::optional<WindowBackground> background_;
};

struct BackgroundCase {
    // Becomes the last part of the test's name, so it may hold letters, digits and underscores but
    // no spaces.
    const char* name;
    QColor window;
    bool autoFill = false;
    QPalette::ColorRole role = QPalette::Window;
    // Read only when autoFill is set; otherwise it stays an invalid colour that must not reach the
    // palette.
    QColor roleColour{};
};

class WindowBackgroundTest : public ::testing::TestWithParam<BackgroundCase> {};

void dress(Window& window, const BackgroundCase& look)
{
    // The palette is a copy, so the changes take effect only with setPalette. The window colour
    // goes in first and the role's colour after it, which means a role of QPalette::Window would
    // end up with roleColour.
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, look.window);
    if (look.autoFill)
        palette.setColor(look.role, look.roleColour);
    window.setPalette(palette);
    window.setBackgroundRole(look.role);
    window.setAutoFillBackground(look.autoFill);
    window.resize(240, 90);
}

// Drawn into a picture at each scale, as a grab draws it.
TEST_P(WindowBackgroundTest, DrawsTheSamePixelsAsTheToolkitAtEachScale)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage pictures[2];
        for (const bool own : {false, true}) {
            Window window(own);
            dress(window, GetParam());
            // The image is sized in device pixels: at ratio 2 the 240 by 90 window needs 480 by
            // 180. Setting the same ratio on the image lets the window go on drawing in its own
            // units.
            QImage picture(window.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(ratio);
            // A colour that none of the looks uses, so that pixels left unpainted stand out.
            picture.fill(Qt::magenta);
            window.render(&picture);
            pictures[own ? 1 : 0] = picture;
        }
        EXPECT_TRUE(pictures[0] == pictures[1]) << "the toolkit's background and the window's own differ";
        // Two pictures that were both left unpainted would be equal, so the comparison above needs
        // this check beside it.
        EXPECT_NE(pictures[1].pixelColor(1, 1), QColor(Qt::magenta)) << "the corner is painted";
    }
}

// Shown, into the window's own buffer, which is readied first.
TEST_P(WindowBackgroundTest, ShowsTheSamePixelsAsTheToolkit)
{
    QImage pictures[2];
    for (const bool own : {false, true}) {
        Window window(own);
        dress(window, GetParam());
        window.show();
        // Until the window is exposed there may be nothing of it on the screen to grab; the events
        // processed next let pending painting finish.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        pictures[own ? 1 : 0] = window.screen()->grabWindow(window.winId()).toImage();
    }
    // Two null images compare equal, so a grab that fails both times would otherwise pass.
    ASSERT_FALSE(pictures[1].isNull());
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the toolkit's background and the window's own differ";
}

// The first look leaves the fill to the window colour, the second covers it with an opaque role.
// The third fills with alpha 90 of 255, so what lies beneath shows through and both painters must
// agree on that too.
INSTANTIATE_TEST_SUITE_P(
    Looks, WindowBackgroundTest,
    ::testing::Values(BackgroundCase{"WindowColour", QColor(236, 238, 241)},
                      BackgroundCase{"FilledWithItsOwnRole", QColor(236, 238, 241), true, QPalette::Base,
                                     QColor(250, 251, 252)},
                      BackgroundCase{"FilledWithATranslucentRole", QColor(236, 238, 241), true, QPalette::Base,
                                     QColor(0, 80, 200, 90)}),
    [](const ::testing::TestParamInfo<BackgroundCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace platform
