// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard image picker on a desktop of two screens side by side
// (Qt's offscreen platform given two screens): it opens in the middle of
// the screen the user works on, not always on the primary one.
#include "Tervalin/Clipboard/Views/QtClipboardPanels.h"

#include "Support/ClipboardWorld.h"
#include "tests/Support/TestMain/TestOutcome.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <fstream>

namespace tervalin::app {
namespace {

TEST(ClipboardImagePickerScreenTest, OpensInTheMiddleOfTheScreenOfTheFocusedWindow)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    const QScreen* second = QGuiApplication::screens().at(1);
    ASSERT_NE(second, QGuiApplication::primaryScreen());

    testing::ClipboardWorld world;
    QtClipboardPanels panels(ClipboardHistoryView::Environment{world.makeStore(), world.scheduler, nullptr}, nullptr);

    // The editor asking, focused on the second screen.
    QWidget editor;
    editor.setGeometry(QRect(second->geometry().topLeft() + QPoint(100, 100), QSize(400, 300)));
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    ASSERT_EQ(QGuiApplication::focusWindow()->screen(), second);

    panels.openImagePicker({[](const ClipboardImage&) {}, [] {}});
    QWidget* picker = panels.imagePicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->frameGeometry().center(), second->availableGeometry().center())
        << "centred on the editor's screen";
    panels.closeImagePicker();
}

} // namespace
} // namespace tervalin::app

// Qt's offscreen platform with two screens of 800 × 600 side by side.
int main(int argc, char** argv)
{
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    std::ofstream(config.toStdString())
        << R"({"screens": [{"name": "left", "x": 0, "y": 0, "width": 800, "height": 600},)"
        << R"( {"name": "right", "x": 800, "y": 0, "width": 800, "height": 600}]})";
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    qputenv("XDG_RUNTIME_DIR", folder.path().toUtf8());
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return tervalin::testing::runAllTests();
}
