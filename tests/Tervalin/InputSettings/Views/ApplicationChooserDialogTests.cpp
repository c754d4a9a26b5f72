// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/ApplicationChooserDialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks the application chooser on a snapshot of desktop entries built by hand, so the result
// does not depend on what is installed on the machine. The dialog takes the snapshot when it is
// built, and the text in the search field then decides the shown names, the selected application
// and whether the confirm button is enabled.
DesktopEntrySnapshot desktop()
{
    DesktopEntrySnapshot snapshot;
    snapshot.read = true;
    const auto add = [&snapshot](const std::string& id, const std::string& name, bool listed = true) {
        snapshot.installed.emplace(id, DesktopEntryRecord{id, name, "/usr/share/applications/" + id + ".desktop", "",
                                                          listed});
    };
    add("org.gnome.Terminal", "Terminal");
    add("kitty", "kitty");
    add("code", "Visual Studio Code");
    add("nameless", "");
    add("hidden-helper", "Helper", false);
    return snapshot;
}

TEST(ApplicationChooserDialogTest, ListsTheListedApplicationsByNameAndNarrowsAsTheUserTypes)
{
    ApplicationChooserDialog dialog(desktop(), "Choose an app", "Add Exception");
    EXPECT_EQ(dialog.windowTitle(), "Choose an app");
    EXPECT_EQ(dialog.confirmButton().text(), "Add Exception");
    // "Helper" is missing because its entry is not listed. Sorting ignores case, or "Terminal"
    // would come before "kitty".
    EXPECT_EQ(dialog.shownNames(), (QStringList{"kitty", "nameless", "Terminal", "Visual Studio Code"}));

    QTest::keyClicks(&dialog.searchField(), "TERM");
    EXPECT_EQ(dialog.shownNames(), QStringList{"Terminal"});
    // The test never picks a row itself, so narrowing the list is enough to select the one that is
    // left.
    ASSERT_TRUE(dialog.selectedApplication().has_value());
    EXPECT_EQ(dialog.selectedApplication()->id, "org.gnome.Terminal");
    EXPECT_EQ(dialog.selectedApplication()->location, "/usr/share/applications/org.gnome.Terminal.desktop");

    // By id too.
    dialog.searchField().setText("code");
    EXPECT_EQ(dialog.shownNames(), QStringList{"Visual Studio Code"});

    // With no match the selection must be cleared too, or the dialog could confirm an application
    // that is no longer shown.
    dialog.searchField().setText("nothing like it");
    EXPECT_TRUE(dialog.shownNames().isEmpty());
    EXPECT_FALSE(dialog.selectedApplication().has_value());
    EXPECT_FALSE(dialog.confirmButton().isEnabled());
}

} // namespace
} // namespace platform
