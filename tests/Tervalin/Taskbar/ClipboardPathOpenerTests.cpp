// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/TaskbarWorld.h"

#include "VantrelCore/Finder/FinderClipboardPath.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using ::testing::ElementsAre;
using testing::TaskbarWorld;
using Request = platform::SimFileReveal::Request;

// A home with a folder, a document, an application bundle and a program.
class ClipboardPathOpenerTest : public ::testing::Test {
protected:
    // The path members already have their values here, as member initialisers run before the
    // constructor's body.
    ClipboardPathOpenerTest()
    {
        std::filesystem::create_directories(folder);
        // Also creates Tools, the bundle's parent, where the program is written next. The bundle
        // is thus a real folder whose name ends in .app.
        std::filesystem::create_directories(bundle / "Contents");
        world.app.write(document, "notes");
        world.app.write(program, "#!/bin/sh\n");
        // Gives the owner the execute right, which sets this file apart from the plain notes.txt.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    // Runs the world after the call, so that requests, sounds and the error text are settled when
    // a test looks at them.
    void open()
    {
        world.taskbar->clipboardPath().openClipboardPath();
        world.run();
    }

    // Has to come first: root is read from it, and the other paths are built from root in turn.
    TaskbarWorld world;
    std::filesystem::path root = world.app.home.root();
    std::filesystem::path folder = root / "Projects";
    std::filesystem::path document = root / "Projects" / "notes.txt";
    std::filesystem::path bundle = root / "Tools" / "Editor.app";
    std::filesystem::path program = root / "Tools" / "run-me";
};

TEST_F(ClipboardPathOpenerTest, AFolderOpensAndADocumentIsRevealedUnopened)
{
    world.pasteboard.copyString(folder.string());
    open();
    world.pasteboard.copyString("file://" + document.string());
    open();
    // ElementsAre checks number and order too: one request for each open, the folder's first.
    EXPECT_THAT(world.fileReveal.requests(), ElementsAre(Request{Request::Kind::openFolder, folder},
                                                         Request{Request::Kind::revealFile, document}));
    // One entry for each attempt, true for success and false for failure.
    EXPECT_THAT(world.sounds, ElementsAre(true, true));
    EXPECT_EQ(world.model->lastError.get(), std::nullopt);
}

TEST_F(ClipboardPathOpenerTest, FilesCopiedInAFileManagerRevealTheFirstOne)
{
    // The pasteboard gets the list of URLs and the same two paths as text, one to a line, with the
    // document first in both.
    world.pasteboard.copyFiles({"file://" + document.string(), "file://" + folder.string()},
                               document.string() + "\n" + folder.string());
    open();
    // Exactly one request: the folder, second in the list, leads to none.
    EXPECT_THAT(world.fileReveal.requests(), ElementsAre(Request{Request::Kind::revealFile, document}));
}

// The cases are built before any fixture exists, so they can't hold real paths. Their functions
// are handed these when the test runs.
struct HomePaths {
    std::filesystem::path root;
    std::filesystem::path bundle;
    std::filesystem::path program;
};

// Every refusal is said with its text and the failure sound; nothing opens.
struct RefusalCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    // No value means that nothing is copied, which leaves the pasteboard as the fixture made it.
    std::function<std::optional<std::string>(const HomePaths&)> copied;
    // Takes the paths because several messages quote the one that was refused.
    std::function<std::string(const HomePaths&)> message;
};

class ClipboardPathRefusalTest : public ClipboardPathOpenerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ClipboardPathRefusalTest, SaysWhyAndOpensNothing)
{
    const RefusalCase& c = GetParam();
    const HomePaths paths{root, bundle, program};
    if (const auto text = c.copied(paths))
        world.pasteboard.copyString(*text);
    open();
    // The error is optional, and an empty one equals no string, so a refusal without a text fails
    // here as well.
    EXPECT_EQ(world.model->lastError.get(), c.message(paths));
    EXPECT_THAT(world.sounds, ElementsAre(false));
    EXPECT_TRUE(world.fileReveal.requests().empty());
}

// The function at the end names each test after its case, such as SaysWhyAndOpensNothing/Empty.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ClipboardPathRefusalTest,
    ::testing::Values(
        RefusalCase{"Empty", [](const HomePaths&) -> std::optional<std::string> { return std::nullopt; },
                    [](const HomePaths&) -> std::string { return "Copy a file path first, then choose Open Clipboard Path again."; }},
        RefusalCase{"OtherScheme", [](const HomePaths&) -> std::optional<std::string> { return "https://example.org/file"; },
                    [](const HomePaths&) -> std::string {
                        // The message quotes only the scheme of the copied URL, not the host or
                        // the path.
                        return "Tervalin can open copied file paths and file:// URLs. This clipboard URL uses "
                               "https://.";
                    }},
        RefusalCase{"Missing", [](const HomePaths& home) -> std::optional<std::string> { return (home.root / "nothing").string(); },
                    [](const HomePaths& home) -> std::string {
                        // The constructor never creates this name, so the path is well formed but
                        // leads nowhere.
                        return "No file or folder exists at " + (home.root / "nothing").string()
                            + ". Check the copied path and try again.";
                    }},
        RefusalCase{"ApplicationBundle", [](const HomePaths& home) -> std::optional<std::string> { return home.bundle.string(); },
                    [](const HomePaths& home) -> std::string {
                        // The bundle is a folder like Projects, yet it is refused where Projects
                        // opens.
                        return "For your safety, Tervalin won't launch apps or packages from a copied path ("
                            + home.bundle.string() + "). Reveal it in the file manager instead.";
                    }},
        RefusalCase{"Program", [](const HomePaths& home) -> std::optional<std::string> { return home.program.string(); },
                    [](const HomePaths& home) -> std::string {
                        // A regular file like notes.txt, but executable: it gets the bundle's
                        // refusal and is not even revealed.
                        return "For your safety, Tervalin won't launch apps or packages from a copied path ("
                            + home.program.string() + "). Reveal it in the file manager instead.";
                    }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ClipboardPathOpenerTest, ASuccessAfterAFailureClearsTheTextAndAFileManagerThatFailsIsSaid)
{
    world.pasteboard.clear();
    open();
    // Stops the test if there is no error yet, since the check that a success clears it would then
    // prove nothing.
    ASSERT_NE(world.model->lastError.get(), std::nullopt);
    world.pasteboard.copyString(folder.string());
    open();
    EXPECT_EQ(world.model->lastError.get(), std::nullopt);

    // The pasteboard still holds the folder that has just opened, so only the file manager's
    // answer differs in the next attempt.
    world.fileReveal.setAnswer(platform::DesktopOpenResult::failed("No file manager answered."));
    open();
    EXPECT_EQ(world.model->lastError.get(), "No file manager answered.");
    EXPECT_THAT(world.sounds, ElementsAre(false, true, false)) << "a failure is never reported as success";
}

} // namespace
} // namespace tervalin::app
