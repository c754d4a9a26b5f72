#include "Platform/UI/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(QtPasteboardTest, ReadsTextAndLocalFileURLsAndCountsEveryChange)
{
    QtPasteboard pasteboard;
    QClipboard* clipboard = QGuiApplication::clipboard();

    clipboard->setText(QStringLiteral("/tmp/a folder"));
    EXPECT_EQ(pasteboard.changeCount(), 1);
    EXPECT_EQ(pasteboard.string(), std::optional<std::string>("/tmp/a folder"));
    EXPECT_TRUE(pasteboard.fileURLs().empty());

    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a folder/Notes.txt")),
                    QUrl(QStringLiteral("https://example.org/x"))});
    clipboard->setMimeData(files);
    EXPECT_EQ(pasteboard.changeCount(), 2);
    EXPECT_EQ(pasteboard.fileURLs(), (std::vector<std::string>{"file:///tmp/a%20folder/Notes.txt"}));

    clipboard->clear();
    EXPECT_EQ(pasteboard.changeCount(), 3);
    EXPECT_EQ(pasteboard.string(), std::nullopt);
}

} // namespace
} // namespace platform
