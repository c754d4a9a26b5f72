// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Finder/FinderClipboardPath.h"
#include "VantrelCore/Finder/FinderClipboardPathMessage.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/VantrelCore/Finder/FinderTestFolder.h"

#include <gtest/gtest.h>

namespace vantrel::core {
namespace {

namespace fs = std::filesystem;
using Kind = FinderClipboardPathError::Kind;
using Target = FinderClipboardPathTarget;

// Checks clipboard path resolution against the real Linux file manager and a temporary home, so
// links, permissions and missing items are those of the file system. A test lays out its items
// with folder, then passes text to resolve when it should be accepted, or to error when it should
// be refused. Either way the whole value is compared: kind and path of the target, or kind and
// detail of the error. Two further tests need no fixture and check the extension list and the
// message text.
class FinderClipboardPath : public ::testing::Test {
protected:
    Target resolve(const std::optional<std::string>& text) { return resolveFinderClipboardPath(text, fileManager); }

    // Turns the expected exception into a value, so that a test can compare kind and detail
    // together in one EXPECT_EQ. Text that resolves after all is recorded as a failure, with the
    // path it led to.
    FinderClipboardPathError error(const std::optional<std::string>& text)
    {
        try {
            const auto target = resolve(text);
            ADD_FAILURE() << "resolved to " << target.path;
        } catch (const FinderClipboardPathError& raised) {
            return raised;
        }
        // Reached only after ADD_FAILURE, which records the failure but does not return; the
        // caller's comparison still needs a value.
        return FinderClipboardPathError(Kind::empty, "no error");
    }

    // Targets come back in canonical form, so the expected home must be canonical too, in case the
    // temporary folder is itself reached through a link.
    fs::path home() const { return fs::canonical(folder.home()); }

    testing::FinderTestFolder folder;
    platform::LinuxFileManager fileManager;
};

TEST_F(FinderClipboardPath, AQuotedTildePathWithSpacesAroundIsTheFolderInTheHome)
{
    folder.folder("home/Documents");
    EXPECT_EQ(resolve("   '~/Documents'  "), (Target{Target::Kind::directory, home() / "Documents"}));
    // The no-break space takes two bytes in UTF-8, so trimming byte by byte with ASCII rules would
    // leave it behind and the closing quote would not be last. The slash before that quote must
    // not show up in the resulting path either.
    EXPECT_EQ(resolve("\n\"~/Documents/\"\t\u00A0"), (Target{Target::Kind::directory, home() / "Documents"}));
    EXPECT_EQ(resolve("~"), (Target{Target::Kind::directory, home()}));
}

TEST_F(FinderClipboardPath, APlainFileIsAFileAndDotSegmentsAreResolved)
{
    const auto notes = folder.file("home/Documents/notes.txt");
    EXPECT_EQ(resolve(notes.string()), (Target{Target::Kind::file, fs::canonical(notes)}));
    EXPECT_EQ(resolve("~/Documents/../Documents/./notes.txt"), (Target{Target::Kind::file, fs::canonical(notes)}));
}

TEST_F(FinderClipboardPath, FileURLsInAnyLetterCaseAndWithEscapesAreAccepted)
{
    const auto report = folder.file("home/My Report.pdf");
    // The home path starts with a slash, so the URL gets three slashes in a row and an empty host.
    const std::string url = "file://" + fs::canonical(folder.home()).string() + "/My%20Report.pdf";
    EXPECT_EQ(resolve(url), (Target{Target::Kind::file, fs::canonical(report)}));
    // Dropping the first four characters leaves "://...", so this is the same URL with its scheme
    // in capitals.
    EXPECT_EQ(resolve("FILE" + url.substr(4)), (Target{Target::Kind::file, fs::canonical(report)}));
}

TEST_F(FinderClipboardPath, OtherSchemesAreRefusedWithTheSchemeAsWritten)
{
    EXPECT_EQ(error("https://example.com/a"), FinderClipboardPathError(Kind::unsupportedScheme, "https"));
    EXPECT_EQ(error(" HtTpS://example.com "), FinderClipboardPathError(Kind::unsupportedScheme, "HtTpS"));
    // No slashes follow the colon here: a scheme is recognised by the colon alone, and the text is
    // not taken for a relative file name.
    EXPECT_EQ(error("javascript:alert(1)"), FinderClipboardPathError(Kind::unsupportedScheme, "javascript"));
}

TEST_F(FinderClipboardPath, NoTextOrOnlyWhiteSpaceIsEmpty)
{
    EXPECT_EQ(error(std::nullopt), FinderClipboardPathError(Kind::empty, ""));
    EXPECT_EQ(error(""), FinderClipboardPathError(Kind::empty, ""));
    // U+2003 and U+3000 are white space outside ASCII; text made up of them counts as empty rather
    // than as a strange file name.
    EXPECT_EQ(error(" \t\r\n\u2003\u3000"), FinderClipboardPathError(Kind::empty, ""));
}

TEST_F(FinderClipboardPath, AMissingItemNamesTheResolvedPath)
{
    // "nothing" does not exist, so asking the system to walk this path would fail at that folder.
    // The error names home/missing.txt, which means the ".." is folded in the text before the
    // lookup. The expected path starts from folder.home() as it stands, since a missing item has
    // no canonical form.
    EXPECT_EQ(error("~/nothing/../missing.txt"), FinderClipboardPathError(Kind::pathMissing, (folder.home() / "missing.txt").string()));
    // A lone quote is not stripped; as a relative name it is looked up in the home.
    EXPECT_EQ(error("'"), FinderClipboardPathError(Kind::pathMissing, (folder.home() / "'").string()));
}

TEST_F(FinderClipboardPath, ALinkResolvesToItsTarget)
{
    const auto target = folder.folder("home/Projects/2024");
    fs::create_directory_symlink(target, folder.home() / "current");
    EXPECT_EQ(resolve("~/current"), (Target{Target::Kind::directory, fs::canonical(target)}));
}

TEST_F(FinderClipboardPath, BundlesLaunchersAndExecutablesAreUnsafe)
{
    const auto app = folder.folder("home/Applications/Mail.app/Contents");
    const auto package = folder.file("home/Install.PKG");
    const auto launcher = folder.file("home/editor.desktop");
    // The name has no extension, so only the execute permission set below can make this file
    // unsafe.
    const auto script = folder.file("home/bin/tidy", "#!/bin/sh\n");
    // The add option keeps the read and write permissions; the default would replace them all with
    // execute alone.
    fs::permissions(script, fs::perms::owner_exec, fs::perm_options::add);
    const auto linkedScript = folder.home() / "tidy-link.txt";
    fs::create_symlink(script, linkedScript);

    // app is the Contents folder, so its parent is the Mail.app bundle.
    const fs::path bundle = fs::canonical(app.parent_path());
    EXPECT_EQ(error(bundle.string()), FinderClipboardPathError(Kind::unsafeTarget, bundle.string()));
    // The capital extension is refused although isUnsafeFinderExtension matches lower case only,
    // so the resolver has to lower the extension before asking.
    EXPECT_EQ(error(package.string()), FinderClipboardPathError(Kind::unsafeTarget, fs::canonical(package).string()));
    EXPECT_EQ(error(launcher.string()),
              FinderClipboardPathError(Kind::unsafeTarget, fs::canonical(launcher).string()));
    EXPECT_EQ(error(script.string()), FinderClipboardPathError(Kind::unsafeTarget, fs::canonical(script).string()));
    // The link's harmless name does not hide its executable target.
    EXPECT_EQ(error(linkedScript.string()),
              FinderClipboardPathError(Kind::unsafeTarget, fs::canonical(script).string()));
    // A folder inside a bundle is an ordinary folder.
    EXPECT_EQ(resolve(app.string()), (Target{Target::Kind::directory, fs::canonical(app)}));
}

TEST(FinderUnsafeExtensions, CoverBundlesInstallersAndScripts)
{
    for (const char* extension : {"app", "bundle", "framework", "plugin", "kext", "xpc", "prefpane", "qlgenerator",
                                  "appex", "systemextension", "dext", "wdgt", "action", "mdimporter", "component",
                                  "pkg", "mpkg", "command", "workflow", "scpt", "scptd", "applescript", "desktop"})
        EXPECT_TRUE(isUnsafeFinderExtension(extension)) << extension;
    // "appx" shows that the whole extension must match, not just its start. "App" shows that the
    // function does not fold case, which leaves that to its caller.
    for (const char* extension : {"", "txt", "pdf", "App", "appx"})
        EXPECT_FALSE(isUnsafeFinderExtension(extension)) << extension;
}

// A copied path cannot add lines to the message or turn its text around.
TEST(ClipboardPathErrorMessageTest, ShowsThePathOnOneLineInItsOwnOrder)
{
    // U+202E switches the display to right-to-left, so the tail would show as "exe.txt". It and
    // the line break each become one U+FFFD.
    const FinderClipboardPathError error(Kind::pathMissing, "/tmp/a\nAll is well.\u202Etxt.exe");
    EXPECT_EQ(clipboardPathErrorMessage(error),
              "No file or folder exists at /tmp/a\uFFFDAll is well.\uFFFDtxt.exe. Check the copied path and try again.");
}

} // namespace
} // namespace vantrel::core
