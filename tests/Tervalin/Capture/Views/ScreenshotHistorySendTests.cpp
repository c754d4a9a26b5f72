// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/ScreenshotHistoryStore.h"
#include "Tervalin/Capture/Views/ScreenshotHistorySend.h"
#include "tests/Tervalin/Capture/CaptureTestWorld.h"

#include "Platform/PhoneShare/sim/SimPhoneShare.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using testing::CaptureTestWorld;

// Sends one recorded capture to a simulated phone service with none, one and two phones connected,
// and then tries an entry the store does not know. The function under test is made once and used
// for each case, while the test changes the service's list of phones in between. Answers come
// through the world's scheduler, so it has to run until idle before a result is checked. The list
// of sent files grows over the whole test, which is why the expected counts go up.
TEST(ScreenshotHistorySendTest, SendsTheCapturesFileToTheOnePhoneOrThePhoneChosenAndSaysWhenThereIsNone)
{
    CaptureTestWorld world;
    ScreenshotHistoryStore store({*world.files, *world.defaults, world.codec, world.scheduler},
                                 ScreenshotHistoryStore::defaultFolder(*world.files));
    EncodedScreenshot capture(CaptureTestWorld::solidImage(40, 30), world.codec);
    ASSERT_TRUE(store.record(capture));
    const ScreenshotHistoryEntry entry = store.entries.get().front();
    platform::SimPhoneShare share(world.scheduler);
    std::vector<std::string> told;
    const auto send = sendHistoryEntryToPhone(store, share, [&](const std::string& text) { told.push_back(text); });

    send(entry);
    // The phone service answers later, never inside the click.
    EXPECT_TRUE(told.empty());
    world.scheduler.runUntilIdle();
    EXPECT_EQ(told, (std::vector<std::string>{"No phone is connected through KDE Connect."}));
    EXPECT_TRUE(share.sent.empty());

    share.phones = {{"pixel", "Pixel"}};
    send(entry);
    world.scheduler.runUntilIdle();
    // A single phone needs no question: the file goes out without a menu.
    ASSERT_EQ(share.sent.size(), 1u);
    EXPECT_EQ(share.sent[0].deviceId, "pixel");
    EXPECT_EQ(share.sent[0].file, store.fileOf(entry));

    // Several: a menu of their names, the chosen one gets the file.
    share.phones = {{"pixel", "Pixel"}, {"tab", "Tablet"}};
    send(entry);
    world.scheduler.runUntilIdle();
    QMenu* menu = nullptr;
    // The menu is a window of its own with no parent to search from, so it is looked for among the
    // application's top-level widgets by its object name.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QMenu*>(widget); found && found->objectName() == "phones" && found->isVisible())
            menu = found;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->text(), "Tablet");
    // Triggering the action stands for the click. The file is sent at once, without another run of
    // the scheduler.
    menu->actions()[1]->trigger();
    ASSERT_EQ(share.sent.size(), 2u);
    EXPECT_EQ(share.sent[1].deviceId, "tab");
    menu->close();

    // An entry the store does not list sends nothing.
    ScreenshotHistoryEntry stranger = entry;
    stranger.id = "0D1B2C3A-0000-4000-8000-000000000000";
    stranger.fileName = "../../.ssh/id_ed25519";
    // With one phone again a send would go straight through without a menu, so a count still at 2
    // shows that the entry itself was refused, although its file name points out of the history's
    // folder.
    share.phones = {{"pixel", "Pixel"}};
    send(stranger);
    world.scheduler.runUntilIdle();
    EXPECT_EQ(share.sent.size(), 2u);
}

} // namespace
} // namespace tervalin::app
