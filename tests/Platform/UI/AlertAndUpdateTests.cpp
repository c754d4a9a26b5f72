// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtAlertPresenter.h"
#include "Platform/UI/UpdateNoticeWindow.h"

#include "tests/Platform/UI/EventWaiting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace platform {
namespace {

// Once the alert is up, hands it to `look`, then presses the button with
// `title`, or Escape when `title` is empty.
void answerAlert(const QString& title, const std::function<void(QMessageBox&)>& look = {})
{
    // runModal does not return until the alert is answered, so the answer has to be queued before
    // it is called; the zero timer then fires inside the alert's own event loop.
    QTimer::singleShot(0, [title, look] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer can fire before the alert is up. It then queues itself again, so each call
        // must be followed by an alert that does appear.
        if (box == nullptr) {
            answerAlert(title, look);
            return;
        }
        if (look)
            look(*box);
        if (title.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        // The title must equal the button's text exactly; with no match nothing here closes the
        // alert, and runModal keeps waiting.
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == title)
                button->click();
        }
    });
}

TEST(QtAlertPresenterTest, ReturnsTheChosenButtonAndTheLastOneForEscape)
{
    QtAlertPresenter alerts;
    const Alert shortcuts{"Tervalin Keyboard Shortcuts", "On Mac the Windows key is Command (⌘).",
                          {"Open Settings", "Done"}};
    // The result is the index in the alert's button list: Open Settings is 0 and Done is 1. Escape
    // gives 1 as well, as the last button.
    answerAlert(QStringLiteral("Open Settings"));
    EXPECT_EQ(alerts.runModal(shortcuts), 0u);
    answerAlert(QStringLiteral("Done"));
    EXPECT_EQ(alerts.runModal(shortcuts), 1u);
    answerAlert(QString());
    EXPECT_EQ(alerts.runModal(shortcuts), 1u);
}

// A file's name may look like markup; the alert shows it as it is, in the
// message and in the informative text alike.
TEST(QtAlertPresenterTest, ShowsMarkupInItsTextsAsTheTextItIs)
{
    QtAlertPresenter alerts;
    const Alert alert{"Could not move <i>all</i> items", "<b>x</b>.txt: Operation not permitted", {}};
    std::map<QString, Qt::TextFormat> shown;
    answerAlert(QString(), [&](QMessageBox& box) {
        // The labels are read while the alert is up, as the box need not outlive runModal.
        for (const QLabel* label : box.findChildren<QLabel*>())
            shown[label->text()] = label->textFormat();
    });
    alerts.runModal(alert);
    EXPECT_EQ(shown[QString::fromStdString(alert.messageText)], Qt::PlainText);
    EXPECT_EQ(shown[QString::fromStdString(alert.informativeText)], Qt::PlainText);
}

TEST(UpdateNoticeWindowTest, ShowsTheNoticeInOneWindowThatAFurtherCheckBringsBack)
{
    UpdateNoticeWindow window;
    // The callback holds the window by reference, so the window is declared first and outlives the
    // updater.
    PackageManagedUpdater updater([&](const UpdateNotice& notice) { window.show(notice); });
    updater.checkForUpdates();
    QMessageBox* shown = window.window();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(shown->isModal());
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("How Tervalin Is Updated"));
    EXPECT_TRUE(shown->text().contains(QStringLiteral("package manager")));

    updater.checkForUpdates();
    // The same box must come back: a second check while it is open does not make another.
    EXPECT_EQ(window.window(), shown);
    shown->close();
    // Closing only schedules the box's deletion, and no event loop runs here to carry it out, so
    // the deferred deletes are sent by hand. From here on shown dangles; only window.window() may
    // be asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.window(), nullptr);
}

} // namespace
} // namespace platform
