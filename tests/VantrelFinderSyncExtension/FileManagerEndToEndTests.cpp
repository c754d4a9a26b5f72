// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModuleHost/FileManagerModuleHost.h"

#include "AtspiTree.h"
#include "FakeFileManager1.h"
#include "X11Session.h"
#include "tests/Support/TestRequirement.h"
#include "tests/VantrelCore/Finder/FinderTestFolder.h"

#include "VantrelFinderSyncExtension/FinderCutSetFile.h"

#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glib.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <fstream>
#include <functional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantrel::finder_extension::testing {
namespace {

namespace fs = std::filesystem;
using tervalin::testing::AtspiTree;
using tervalin::testing::eventually;
using tervalin::testing::X11Rect;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionOptions;

// A file manager starts slowly on a busy machine: its first view may take
// most of this.
constexpr auto actionLimit = std::chrono::seconds(60);

bool onPath(const std::string& program)
{
    gchar* found = g_find_program_in_path(program.c_str());
    g_free(found);
    return found != nullptr;
}

// The home the file manager and the helper share with the test.
class SharedHome {
public:
    SharedHome()
    {
        runtime_ = folder_.folder("runtime");
        fs::permissions(runtime_, fs::perms::owner_all);
        auto files = std::make_shared<platform::LinuxFileManager>();
        auto config = vantrel::core::VantrelConfig::defaults();
        config.windowsMode = true;
        vantrel::core::FileConfigStore(vantrel::core::AppGroupConfig::configURL(*files), files).save(config);
    }

    vantrel::core::testing::FinderTestFolder& folder() { return folder_; }
    X11Session::Environment environment() const
    {
        return {{"HOME", folder_.home().string()},
                {"XDG_RUNTIME_DIR", runtime_.string()},
                {"XDG_CACHE_HOME", (folder_.home() / ".cache").string()},
                {"GSETTINGS_BACKEND", "memory"},
                {"GIO_USE_VFS", "local"},
                {"NO_AT_BRIDGE", "0"}};
    }
    std::optional<vantrel::core::FinderCutSet> cutSet()
    {
        return FinderCutSetFile(FinderCutSetFile::defaultLocation(files_), files_).read();
    }

private:
    vantrel::core::testing::FinderTestFolder folder_;
    platform::LinuxFileManager files_;
    fs::path runtime_;
};

// Where an object of the file manager is on screen, once it holds still.
using PlaceOnScreen = std::function<std::optional<X11Rect>(const platform::AtspiObject&)>;

struct FileManagerCase {
    const char* name;
    const char* program;
    const char* windowClass;
    // The folder of the file manager's extension folder, and the extension
    // folder's name in it.
    const char* systemFolder;
    const char* extensionFolder;
    // The view's object of the folder's items, on the accessibility bus.
    const char* viewRole;
    const char* viewName;
    // The role of an item in that view.
    const char* itemRole;
    // Selects an item and opens its context menu as a user does.
    void (*openItemMenu)(X11Session&, AtspiTree&, pid_t, const PlaceOnScreen&, const std::string& item);
};

// A file made immutable for as long as the object lives: no one, root
// included, can rename or remove it meanwhile.
class ImmutableFile {
public:
    explicit ImmutableFile(const fs::path& file) : descriptor_(::open(file.c_str(), O_RDONLY | O_CLOEXEC))
    {
        int flags = 0;
        if (descriptor_ >= 0 && ::ioctl(descriptor_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            set_ = ::ioctl(descriptor_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~ImmutableFile()
    {
        int flags = 0;
        if (set_ && ::ioctl(descriptor_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(descriptor_, FS_IOC_SETFLAGS, &flags);
        }
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool isSet() const { return set_; }

private:
    int descriptor_;
    bool set_ = false;
};

void rightClick(X11Session& session, int x, int y)
{
    session.input().movePointer(x, y);
    session.input().click(3);
}

// Nautilus shows each item as a cell with its place: a right-click on it
// selects it and opens its menu. On a starved machine Nautilus shows its
// view long before it has read the folder ("Loading…"), and one look over
// its tree can take tens of seconds: the cell is waited for at length.
void rightClickTheCell(X11Session& session, AtspiTree& tree, pid_t process, const PlaceOnScreen& placeOf,
                       const std::string& item)
{
    const auto cell = tree.waitFor(process, "grid cell", item, std::chrono::minutes(3));
    ASSERT_TRUE(cell) << item;
    const auto place = placeOf(*cell);
    ASSERT_TRUE(place) << item;
    rightClick(session, place->x + place->width / 2, place->y + place->height / 2);
}

// Nemo's icons tell no place on the accessibility bus: the user selects one
// by typing its name into the view, closes the search with Escape and opens
// the selection's menu with the Menu key.
void typeTheNameAndPressMenu(X11Session& session, AtspiTree& tree, pid_t process, const PlaceOnScreen& placeOf,
                             const std::string& item)
{
    const auto view = tree.waitFor(process, "layered pane", "Icon View");
    ASSERT_TRUE(view);
    const auto place = placeOf(*view);
    ASSERT_TRUE(place);
    session.input().movePointer(place->x + place->width - 20, place->y + place->height - 20);
    session.input().click(1);
    ASSERT_TRUE(tree.waitFor(process, "icon", item)) << item;
    session.input().type(item);
    session.input().tap(XKB_KEY_Escape);
    session.input().tap(XKB_KEY_Menu);
}

class FileManagerEndToEndTest : public ::testing::TestWithParam<FileManagerCase> {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        TERVALIN_REQUIRE(onPath(GetParam().program), std::string(GetParam().program) + " is not installed");
        TERVALIN_REQUIRE(X11Session::canMountPrivately(), "installing into the file manager's folder needs root");
    }

    // The extension installed as the install script does it, into a layer
    // that the file manager alone sees over its system folder.
    fs::path installExtension()
    {
        const auto layer = home.folder().folder("layer");
        const auto extensions = home.folder().folder(fs::path("layer") / GetParam().extensionFolder);
        const bool nautilus = std::string(GetParam().program) == "nautilus";
        const auto unused = home.folder().folder("unused");
        const auto result = platform::LinuxProcessRunner().run(
            {.executable = TERVALIN_INSTALL_SCRIPT,
             .arguments = {"--programs", TERVALIN_PROGRAM_FOLDER, "--nautilus-dir",
                           (nautilus ? extensions : unused).string(), "--nemo-dir",
                           (nautilus ? unused : extensions).string()}});
        EXPECT_TRUE(result.outcome == platform::ProcessResult::Outcome::exited && result.exitStatus == 0)
            << result.output << result.error;
        return layer;
    }

    // The file manager on `folder`, with the extension installed, once its
    // view of the folder is on the accessibility bus.
    void startFileManager(const fs::path& folder)
    {
        const auto layer = installExtension();
        X11SessionOptions options;
        options.accessibilityBus = true;
        session = std::make_unique<X11Session>(options);
        tree = std::make_unique<AtspiTree>(*session->sessionBusAddress());
        process = session
                      ->startClientWithLayerOver(layer, GetParam().systemFolder, {GetParam().program, folder.string()},
                                                 home.environment())
                      .pid();
        const auto client = session->waitForClient(GetParam().windowClass);
        ASSERT_TRUE(client) << session->logs();
        const auto found = tree->waitFor(process, GetParam().viewRole, GetParam().viewName, actionLimit);
        ASSERT_TRUE(found) << tree->describe(process) << session->logs();
        view = *found;
        window = *client;
    }

    // A window that the window manager still places, or a view still being
    // laid out, moves things away from under the pointer: the place counts
    // once neither the window nor the object has moved for a while, long
    // enough that a busy machine's file manager, slow between two steps of
    // its layout, has not merely paused.
    std::optional<X11Rect> placeOnScreen(const platform::AtspiObject& object)
    {
        constexpr auto still = std::chrono::seconds(1);
        std::optional<X11Rect> last;
        std::optional<X11Rect> frame;
        std::optional<X11Rect> extents;
        auto since = std::chrono::steady_clock::now();
        const bool settled = eventually(
            [&] {
                frame = session->state().geometry(window);
                extents = tree->windowExtents(object);
                // A file manager may replace the view it showed first once
                // the folder is read, the old one gone or left without a
                // size: look for the folder's view again.
                const bool sized = extents && extents->width > 0 && extents->height > 0;
                if (!sized && &object == &view) {
                    if (auto again = tree->find(process, GetParam().viewRole, GetParam().viewName)) {
                        view = *again;
                        extents = tree->windowExtents(view);
                    }
                }
                std::optional<X11Rect> place;
                if (frame && extents && extents->width > 0 && extents->height > 0)
                    place = X11Rect{frame->x + extents->x, frame->y + extents->y, extents->width, extents->height};
                const auto now = std::chrono::steady_clock::now();
                if (place != last) {
                    last = place;
                    since = now;
                }
                return last && now - since >= still;
            },
            actionLimit);
        const auto text = [](const std::optional<X11Rect>& rect) {
            return rect ? std::to_string(rect->x) + "," + std::to_string(rect->y) + " " + std::to_string(rect->width)
                              + "x" + std::to_string(rect->height)
                        : std::string("none");
        };
        if (!settled)
            ADD_FAILURE() << "no still place on screen: window " << window << " at " << text(frame)
                          << ", the object at " << text(extents) << " in it";
        return last;
    }

    void openItemMenu(const std::string& item)
    {
        GetParam().openItemMenu(*session, *tree, process,
                                [this](const platform::AtspiObject& object) { return placeOnScreen(object); }, item);
    }

    std::vector<std::string> showingMenuItems(const std::string& expected)
    {
        std::vector<std::string> items;
        const bool found = eventually(
            [&] {
                const auto menu = tree->showingMenu(process);
                items = menu ? tree->namesUnder(*menu, "menu item") : std::vector<std::string>{};
                return std::find(items.begin(), items.end(), expected) != items.end();
            },
            actionLimit);
        if (!found)
            ADD_FAILURE() << "No menu with \"" << expected << "\" on screen:\n" << tree->describe(process);
        return items;
    }

    void choose(const std::string& item)
    {
        const auto menu = tree->showingMenu(process);
        ASSERT_TRUE(menu);
        const auto found = tree->findUnder(*menu, "menu item", item);
        ASSERT_TRUE(found) << item;
        EXPECT_TRUE(tree->doAction(*found));
    }

    SharedHome home;
    std::unique_ptr<X11Session> session;
    std::unique_ptr<AtspiTree> tree;
    pid_t process = -1;
    platform::AtspiObject view;
    xcb_window_t window = 0;
};

TEST_P(FileManagerEndToEndTest, TheContextMenusCreateAFolderAndCutAndMoveAFile)
{
    auto& folder = home.folder();
    const auto a = folder.folder("a");
    const auto note = folder.file("a/note.txt", "note");
    const auto b = folder.folder("a/b");
    const auto report = folder.file("outside/report.txt", "report");
    ASSERT_NO_FATAL_FAILURE(startFileManager(a));

    // The background of the folder.
    const auto viewPlace = placeOnScreen(view);
    ASSERT_TRUE(viewPlace) << tree->describe(process);
    rightClick(*session, viewPlace->x + viewPlace->width - 20, viewPlace->y + viewPlace->height - 20);
    const auto background = showingMenuItems("New Folder");
    EXPECT_THAT(background, ::testing::IsSupersetOf({"Open Clipboard Path", "New Text File", "New Folder"}));
    EXPECT_THAT(background, ::testing::Not(::testing::Contains("Cut with Tervalin")));
    choose("New Folder");
    EXPECT_TRUE(eventually([&] { return fs::is_directory(a / "New Folder"); }, actionLimit)) << session->logs();
    // The view shows the new folder between "b" and the note, which moves
    // aside for it: the note is picked only once the view shows the folder,
    // not where it stood before.
    EXPECT_TRUE(tree->waitFor(process, GetParam().itemRole, "New Folder", actionLimit)) << tree->describe(process);

    // A selection's menu cuts it.
    openItemMenu("note.txt");
    EXPECT_THAT(showingMenuItems("Cut with Tervalin"), ::testing::Contains("Cut with Tervalin"));
    choose("Cut with Tervalin");
    ASSERT_TRUE(eventually([&] { return home.cutSet() && home.cutSet()->files == std::vector{note}; }, actionLimit))
        << session->logs();

    // A file cut elsewhere (by the helper, as the item above starts it); a
    // selected folder's menu pastes it into the folder on screen, beside
    // the selected one.
    auto& cutting =
        session->startClient({builtFileActionsHelper().string(), "cut", report.string()}, home.environment(), "cut");
    ASSERT_TRUE(eventually([&] { return cutting.status().has_value(); }, actionLimit)) << session->logs();
    ASSERT_TRUE(home.cutSet() && home.cutSet()->files == std::vector{report}) << session->logs();
    openItemMenu("b");
    EXPECT_THAT(showingMenuItems("Paste Move Here"), ::testing::Contains("Paste Move Here"));
    choose("Paste Move Here");
    EXPECT_TRUE(eventually([&] { return fs::exists(a / "report.txt") && !fs::exists(report); }, actionLimit))
        << session->logs();
    EXPECT_EQ(vantrel::core::testing::FinderTestFolder::read(a / "report.txt"), "report");
    EXPECT_FALSE(fs::exists(b / "report.txt"));
    EXPECT_TRUE(eventually([&] { return !home.cutSet(); }, actionLimit));
}

// Pasting a file that cannot be moved (immutable, which binds root too)
// together with one that can moves the one, leaves the other where it was,
// says so, and keeps the other cut with the time of the cut.
TEST_P(FileManagerEndToEndTest, AMoveThatFailsLosesNothingAndStaysCut)
{
    auto& folder = home.folder();
    const auto a = folder.folder("a");
    folder.folder("a/b");
    const auto note = folder.file("c/note.txt", "note");
    const auto locked = folder.file("c/locked.txt", "locked");
    const ImmutableFile immutable(locked);
    TERVALIN_REQUIRE(immutable.isSet(), "files cannot be made immutable here (needs root and ext4 or the like)");
    ASSERT_NO_FATAL_FAILURE(startFileManager(a));
    // Both cut by the helper as "Cut with Tervalin" starts it (the item
    // itself is the test above's).
    auto& cutting = session->startClient(
        {builtFileActionsHelper().string(), "cut", locked.string(), note.string()}, home.environment(), "cut");
    ASSERT_TRUE(eventually([&] { return cutting.status().has_value(); }, actionLimit)) << session->logs();
    const auto cut = home.cutSet();
    ASSERT_TRUE(cut && cut->files == (std::vector{locked, note})) << session->logs();

    openItemMenu("b");
    EXPECT_THAT(showingMenuItems("Paste Move Here"), ::testing::Contains("Paste Move Here"));
    choose("Paste Move Here");
    EXPECT_TRUE(eventually([&] { return fs::exists(a / "note.txt") && !fs::exists(note); }, actionLimit))
        << session->logs();

    // The alert, answered as a user does.
    ASSERT_TRUE(session->waitForActiveClass("Tervalin", actionLimit)) << session->logs();
    const auto alert = session->state().activeWindow();
    ASSERT_TRUE(alert);
    EXPECT_EQ(session->state().title(*alert), "Tervalin");
    session->input().tap(XKB_KEY_Return);
    EXPECT_TRUE(eventually([&] { return !session->state().findClient("Tervalin"); }, actionLimit));

    EXPECT_EQ(vantrel::core::testing::FinderTestFolder::read(locked), "locked");
    EXPECT_FALSE(fs::exists(a / "locked.txt"));
    EXPECT_EQ(vantrel::core::testing::FinderTestFolder::read(a / "note.txt"), "note");
    EXPECT_EQ(home.cutSet(), (vantrel::core::FinderCutSet{{locked}, cut->createdAt}));
}

INSTANTIATE_TEST_SUITE_P(
    FileManagers, FileManagerEndToEndTest,
    ::testing::Values(FileManagerCase{"Nautilus", "nautilus", "org.gnome.Nautilus", TERVALIN_NAUTILUS_SYSTEM_FOLDER,
                                      "extensions-4", "grid", "GtkGridView", "grid cell", rightClickTheCell},
                      FileManagerCase{"Nemo", "nemo", "Nemo", TERVALIN_NEMO_SYSTEM_FOLDER, "extensions-3.0",
                                      "layered pane", "Icon View", "icon", typeTheNameAndPressMenu}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Open Clipboard Path only ever asks the file manager to show the item:
// the helper starts nothing, whatever the path names.
TEST(FileActionsHelperEndToEndTest, OpenClipboardPathSelectsTheFileInTheFileManagerAndStartsNothing)
{
    if (auto reason = X11Session::skipReason())
        GTEST_SKIP() << *reason;
    SharedHome home;
    const auto note = home.folder().file("docs/note.txt", "note");
    X11SessionOptions options;
    options.sessionBus = true;
    X11Session session(options);
    tervalin::testing::FakeFileManager1 fileManager(*session.sessionBusAddress());
    session.startWindowClient({"--class", "Copier", "--clipboard", note.string()});
    ASSERT_TRUE(session.waitForClient("Copier"));

    const auto count = home.folder().root() / "children";
    auto& helper = session.startClient({TERVALIN_CHILD_COUNT, count.string(), builtFileActionsHelper().string(),
                                        "open-clipboard-path"},
                                       [&] {
                                           auto env = home.environment();
                                           env["QT_QPA_PLATFORM"] = "xcb";
                                           return env;
                                       }(),
                                       "file-actions");
    ASSERT_TRUE(eventually([&] { return helper.status().has_value(); }, actionLimit)) << session.logs();
    EXPECT_TRUE(WIFEXITED(*helper.status()) && WEXITSTATUS(*helper.status()) == 0) << session.logs();
    EXPECT_THAT(fileManager.calls(), ::testing::ElementsAre(tervalin::testing::FakeFileManager1::Call{
                                         "ShowItems", {"file://" + note.string()}}));
    std::ifstream counted(count);
    int children = -1;
    counted >> children;
    EXPECT_EQ(children, 0) << session.logs();
}

} // namespace
} // namespace vantrel::finder_extension::testing
