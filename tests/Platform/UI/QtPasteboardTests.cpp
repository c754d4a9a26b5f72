// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtPasteboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Runs the pasteboard against the application's real Qt clipboard and checks text, file URLs,
// custom types and images, both those put on the clipboard directly and those written through the
// pasteboard. The clipboard is shared by the tests, so each one creates its own pasteboard before
// changing anything: the count starts with that object, and the first change after it reads as 1.
// Reads of something that is not offered give no value or an empty list.
TEST(QtPasteboardTest, ReadsTextAndLocalFileURLsAndCountsEveryChange)
{
    QtPasteboard pasteboard;
    QClipboard* clipboard = QGuiApplication::clipboard();

    clipboard->setText(QStringLiteral("/tmp/a folder"));
    EXPECT_EQ(pasteboard.changeCount(), 1);
    EXPECT_EQ(pasteboard.string(), std::optional<std::string>("/tmp/a folder"));
    // Text that merely looks like a path is not taken for a file.
    EXPECT_TRUE(pasteboard.fileURLs().empty());

    // The clipboard takes ownership of the QMimeData in setMimeData, so the test must not delete
    // it.
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a folder/Notes.txt")),
                    QUrl(QStringLiteral("https://example.org/x"))});
    clipboard->setMimeData(files);
    EXPECT_EQ(pasteboard.changeCount(), 2);
    // The web address is left out, and the space in the folder's name is percent-encoded as %20.
    EXPECT_EQ(pasteboard.fileURLs(), (std::vector<std::string>{"file:///tmp/a%20folder/Notes.txt"}));

    clipboard->clear();
    EXPECT_EQ(pasteboard.changeCount(), 3);
    EXPECT_EQ(pasteboard.string(), std::nullopt);
}

TEST(QtPasteboardTest, ListsTheOfferedTypesWithTheirData)
{
    QtPasteboard pasteboard;
    auto* offer = new QMimeData;
    offer->setText(QStringLiteral("hunter2"));
    offer->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(offer);

    const auto types = pasteboard.types();
    EXPECT_NE(std::find(types.begin(), types.end(), "text/plain"), types.end());
    EXPECT_NE(std::find(types.begin(), types.end(), "x-kde-passwordManagerHint"), types.end());
    EXPECT_EQ(pasteboard.data("x-kde-passwordManagerHint"), std::optional<std::string>("secret"));
    // A type that was not offered gives no value, which a caller can tell from a type offered with
    // empty data.
    EXPECT_EQ(pasteboard.data("image/png"), std::nullopt);
}

TEST(QtPasteboardTest, WritesTextAndImagesAsChangesOfItsOwn)
{
    QtPasteboard pasteboard;
    pasteboard.clearContents();
    EXPECT_TRUE(pasteboard.types().empty());
    pasteboard.setString("from the history");
    // Clearing is a change of its own: clearContents makes the count 1 and setString makes it 2.
    EXPECT_EQ(pasteboard.changeCount(), 2);
    EXPECT_EQ(pasteboard.string(), std::optional<std::string>("from the history"));

    QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
    // qRgb gives an opaque colour, so the premultiplied format needs no scaled channels.
    image.fill(qRgb(10, 20, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    EXPECT_TRUE(pasteboard.setImage(png.toStdString()));
    EXPECT_EQ(pasteboard.changeCount(), 3);
    // Qt renders it in each image type another program asks for.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(3, 2));
    // This program itself is offered Qt's own type, which reads as PNG.
    EXPECT_EQ(pasteboard.types(), std::vector<std::string>{"application/x-qt-image"});
    const auto own = pasteboard.data("application/x-qt-image");
    ASSERT_TRUE(own);
    QImage read;
    ASSERT_TRUE(read.loadFromData(QByteArray::fromStdString(*own), "PNG"));
    // Decoding the returned bytes and comparing the size shows that they hold the picture that was
    // set, not just some data under that type.
    EXPECT_EQ(read.size(), QSize(3, 2));

    EXPECT_FALSE(pasteboard.setImage("no image"));
    // Bytes that are no picture are refused before the clipboard is changed, so the count stays at
    // 3.
    EXPECT_EQ(pasteboard.changeCount(), 3);
}

} // namespace
} // namespace platform
