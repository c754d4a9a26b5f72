// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Identifiers/ReferenceDate.h"
#include "Platform/Foundation/Identifiers/Uuid.h"
#include "Platform/Json/JsonParser.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <thread>

#include <sys/stat.h>

namespace platform {
namespace {

namespace fs = std::filesystem;
using Dictionary = DefaultsValue::Dictionary;
using Array = DefaultsValue::Array;

// Writes fail while `failing` is set; everything else is the real thing.
class FlakyFileManager : public LinuxFileManager {
public:
    // Tests set this while a store is open; the store holds the same file manager, so its next
    // write sees the change.
    bool failing = false;

    // Throws before the real write begins, so the file on disk keeps its old bytes, as on a full
    // disk.
    void writeFileAtomically(const fs::path& path, std::string_view bytes, mode_t mode = 0644) override
    {
        if (failing)
            throw FileError::fromErrno(ENOSPC, "write", path);
        LinuxFileManager::writeFileAtomically(path, bytes, mode);
    }
};

// Gives each test a configuration directory of its own. Tests change values through one store and
// then look through a second one or at the file itself, so that they check what was written and
// not only what the first store remembers.
class DefaultsTest : public ::testing::Test {
protected:
    // Has to run before the first open(), because the paths below expect the store's file under
    // this directory.
    void SetUp() override { home.setVariable("XDG_CONFIG_HOME", (home.root() / "config").string()); }

    // Each call builds a separate store on the same file. All of them share `files`, so `failing`
    // affects every store a test has open.
    std::unique_ptr<Defaults> open() { return std::make_unique<Defaults>("com.caldremon.tervalin", files); }
    // The last part of the domain names the directory and the whole domain names the file:
    // config/tervalin/com.caldremon.tervalin.json.
    fs::path directory() const { return home.root() / "config" / "tervalin"; }
    fs::path file() const { return directory() / "com.caldremon.tervalin.json"; }

    testing::TemporaryHome home;
    std::shared_ptr<FlakyFileManager> files = std::make_shared<FlakyFileManager>();
};

TEST_F(DefaultsTest, EveryTypeSurvivesReopeningWithItsType)
{
    // A date whose offset from the reference date is exact in a double.
    const WallTime date = wallTimeFromReferenceSeconds(123456789.25);
    // The values sit where a type or a digit is easily lost: the int64 limits do not fit a
    // double's 53-bit precision, 2.0 looks like an integer once written, and the data holds a zero
    // byte, which is why its length of 4 is given explicitly.
    const Dictionary stored{
        {"bool", false},
        {"integer", std::numeric_limits<std::int64_t>::min()},
        {"large", std::numeric_limits<std::int64_t>::max()},
        {"whole double", 2.0},
        {"double", 0.1},
        {"string", "päth/with \"quotes\"\n"},
        {"data", DefaultsValue::data(std::string("\0\x01\xff{", 4))},
        {"date", date},
        {"dictionary", Dictionary{{"inner", Array{1, "two", Dictionary{{"deep", true}}}}}},
        {"array", Array{}},
    };
    {
        // The store is gone before the file is read, so nothing below can be answered from its
        // memory.
        auto defaults = open();
        for (const auto& [key, value] : stored)
            defaults->set(key, value);
    }

    // Each value tagged with its type, as earlier versions wrote the file
    // and later ones must read it.
    const std::string earlier =
        R"({"array":{"type":"array","value":[]},"bool":{"type":"boolean","value":false},)"
        R"("data":{"type":"data","value":"AAH\/ew=="},"date":{"type":"date","value":123456789.25},)"
        R"("dictionary":{"type":"dictionary","value":{"inner":{"type":"array","value":[)"
        R"({"type":"integer","value":1},{"type":"string","value":"two"},)"
        R"({"type":"dictionary","value":{"deep":{"type":"boolean","value":true}}}]}}},)"
        R"("double":{"type":"real","value":0.1},"integer":{"type":"integer","value":-9223372036854775808},)"
        R"("large":{"type":"integer","value":9223372036854775807},)"
        R"("string":{"type":"string","value":"päth\/with \"quotes\"\n"},"whole double":{"type":"real","value":2}})";
    // Compares parsed JSON, so spacing and optional escapes such as \/ make no difference.
    EXPECT_EQ(json::parse(files->readFile(file())), json::parse(earlier));
    // Puts the literal text in place of what the store just wrote, so that the reopened store has
    // to read exactly this form.
    files->writeFileAtomically(file(), earlier, 0600);

    auto reopened = open();
    for (const auto& [key, value] : stored) {
        // Stops here if the key is missing, since the next line dereferences the result.
        ASSERT_TRUE(reopened->value(key)) << key;
        EXPECT_EQ(*reopened->value(key), value) << key;
    }
    // The file says 2 without a fraction, so only the tag "real" keeps this from coming back as an
    // integer.
    EXPECT_EQ(reopened->value("whole double")->type(), DefaultsValue::Type::real);
    EXPECT_EQ(reopened->dateValue("date"), date);
    EXPECT_EQ(reopened->dataValue("data"), std::string("\0\x01\xff{", 4));
    EXPECT_EQ(reopened->keys().size(), stored.size());
}

TEST_F(DefaultsTest, TypedGettersTellAbsentKeysAndOtherTypesFromFalseAndZero)
{
    auto defaults = open();
    defaults->set("flag", false);
    defaults->set("count", 0);
    defaults->set("text", "5");

    EXPECT_EQ(defaults->boolValue("flag"), false);
    EXPECT_EQ(defaults->boolValue("missing"), std::nullopt);
    EXPECT_EQ(defaults->integerValue("count"), 0);
    EXPECT_EQ(defaults->integerValue("missing"), std::nullopt);
    EXPECT_EQ(defaults->integerValue("text"), std::nullopt);
    // Getters do not convert: the integer 0 is no double, just as the text "5" above is no
    // integer.
    EXPECT_EQ(defaults->doubleValue("count"), std::nullopt);
    EXPECT_EQ(defaults->stringValue("text"), "5");
    EXPECT_EQ(defaults->dataValue("text"), std::nullopt);
    EXPECT_EQ(defaults->dateValue("count"), std::nullopt);
}

TEST_F(DefaultsTest, FileIsPrivateAndTagsEachValueWithItsType)
{
    // A umask of 022 would let a default 0644 file or 0755 directory show as such. Under a
    // stricter one, such as 077, the checks below could pass without the store asking for private
    // modes.
    const mode_t previous = ::umask(022);
    // The temporary store is destroyed at the end of this statement, so all its work happens under
    // the umask set above.
    open()->set("tervalin.menuBarHidingEnabled", true);
    ::umask(previous);

    EXPECT_EQ(files->attributes(file()).permissions, 0600u);
    EXPECT_EQ(files->attributes(directory()).permissions, 0700u);
    EXPECT_EQ(json::parse(files->readFile(file())),
              json::Value(json::Object{{"tervalin.menuBarHidingEnabled",
                                        json::Object{{"type", "boolean"}, {"value", true}}}}));
}

TEST_F(DefaultsTest, RemoveAndOverwriteAreWrittenThrough)
{
    auto defaults = open();
    defaults->set("b", 1);
    defaults->set("a", "x");
    // Overwrites an integer with a double, so the type has to be replaced along with the value.
    defaults->set("b", 2.5);
    defaults->remove("a");
    // Removing a key that does not exist is no error.
    defaults->remove("never there");

    auto reopened = open();
    EXPECT_EQ(reopened->keys(), std::vector<std::string>{"b"});
    EXPECT_EQ(reopened->doubleValue("b"), 2.5);
    EXPECT_EQ(reopened->integerValue("b"), std::nullopt);
}

TEST_F(DefaultsTest, FailedWriteChangesNothing)
{
    auto defaults = open();
    defaults->set("kept", 1);
    const std::string before = files->readFile(file());

    // Overwriting, adding and removing each have to fail without a trace, both in the open store
    // and in the file.
    files->failing = true;
    EXPECT_THROW(defaults->set("kept", 2), FileError);
    EXPECT_THROW(defaults->set("new", true), FileError);
    EXPECT_THROW(defaults->remove("kept"), FileError);
    EXPECT_EQ(defaults->integerValue("kept"), 1);
    EXPECT_EQ(defaults->keys(), std::vector<std::string>{"kept"});
    EXPECT_EQ(files->readFile(file()), before);

    // Writes work again, so the exceptions below come from checking the value and not from the
    // disk.
    files->failing = false;
    // JSON has no notation for NaN or infinity. The next line checks that such a number is also
    // found inside an array.
    EXPECT_THROW(defaults->set("nan", std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(defaults->set("nested", Array{std::numeric_limits<double>::infinity()}), std::invalid_argument);
    EXPECT_THROW(defaults->set("far", WallTime::max()), std::invalid_argument);
    EXPECT_EQ(defaults->keys(), std::vector<std::string>{"kept"});
    // A fresh store shows that none of the refused values reached the file.
    EXPECT_EQ(open()->keys(), std::vector<std::string>{"kept"});
}

TEST_F(DefaultsTest, ConcurrentChangesAreAllKept)
{
    {
        // All four threads share this one store. Their 4 * 8 = 32 keys are distinct, so a lost
        // update shows as a smaller count.
        auto defaults = open();
        std::vector<std::thread> writers;
        for (int thread = 0; thread < 4; ++thread)
            writers.emplace_back([&defaults, thread] {
                // Thread 3 at i = 7 stores 3 * 100 + 7 = 307 under "key.3.7", which is checked at
                // the end.
                for (int i = 0; i < 8; ++i)
                    defaults->set("key." + std::to_string(thread) + "." + std::to_string(i), thread * 100 + i);
            });
        // The threads hold a reference to `defaults`, so they must be joined before the scope
        // destroys it.
        for (auto& writer : writers)
            writer.join();
    }
    auto reopened = open();
    EXPECT_EQ(reopened->keys().size(), 32u);
    EXPECT_EQ(reopened->integerValue("key.3.7"), 307);
}

// Two programs (or two stores of one) that opened the domain before either
// changed it: each change is one key's, and neither writes back the other's
// stale view.
TEST_F(DefaultsTest, TwoWritersKeepEachOthersKeys)
{
    open()->set("shared", "first");
    // Both stores start out knowing only "shared".
    auto first = open();
    auto second = open();

    first->set("first.original", 1);
    second->set("second.original", 2);
    first->remove("shared");
    // This store still saw "shared" when it opened; its write must not bring back the key that
    // `first` has just removed.
    second->set("second.other", true);
    first->set("second.original", 2);

    const std::vector<std::string> expected{"first.original", "second.original", "second.other"};
    auto sorted = [](std::vector<std::string> keys) {
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    EXPECT_EQ(sorted(open()->keys()), sorted(expected));
    // The last change through `second` came after "first.original" was added and "shared" removed,
    // so its own view must show both without reopening.
    EXPECT_EQ(sorted(second->keys()), sorted(expected)) << "a change brings in what the file holds";
    EXPECT_EQ(open()->integerValue("first.original"), 1);
}

TEST(DefaultsDomain, MustBeAPlainFileName)
{
    testing::TemporaryHome home;
    const auto files = std::make_shared<LinuxFileManager>();
    // None of these names a file directly inside the store's directory: one is empty, two are
    // directory entries and one contains a separator.
    for (const char* domain : {"", ".", "..", "a/b"})
        EXPECT_THROW(Defaults(domain, files), std::invalid_argument) << domain;
}

// The parameter is the complete content of the broken file.
class CorruptDefaultsTest : public DefaultsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CorruptDefaultsTest, IsKeptAsideAndTheStoreStartsEmpty)
{
    // No store has run yet to make the directory, so the test makes it before planting the file.
    files->createDirectory(directory(), true);
    files->writeFileAtomically(file(), GetParam());

    auto defaults = open();
    EXPECT_TRUE(defaults->keys().empty());
    // The broken file is moved and not copied, so its old name is free again.
    EXPECT_FALSE(files->fileExists(file()));

    const auto entries = files->contentsOfDirectory(directory());
    ASSERT_EQ(entries.size(), 1u);
    const std::string name = entries[0].filename().string();
    const std::string prefix = "com.caldremon.tervalin.json.corrupt-";
    ASSERT_TRUE(name.starts_with(prefix)) << name;
    // The suffix differs from run to run, so only its form is checked.
    EXPECT_TRUE(isCanonicalUuid(name.substr(prefix.size()))) << name;
    EXPECT_EQ(files->readFile(entries[0]), GetParam());

    // The store stays usable: a new file is written under the normal name and read back.
    defaults->set("fresh", true);
    EXPECT_EQ(open()->keys(), std::vector<std::string>{"fresh"});
}

// The contents range from broken JSON and a wrong top-level type to missing fields, an unknown
// type and values that do not fit their tag. The integer 18446744073709551615 exceeds the int64
// maximum of 9223372036854775807. In the last one a good entry stands beside a bad one, and the
// whole file is still set aside.
INSTANTIATE_TEST_SUITE_P(
    Contents, CorruptDefaultsTest,
    ::testing::Values("", "{", "[]", R"({"k": 5})", R"({"k": {"value": 5}})", R"({"k": {"type": "integer"}})",
                      R"({"k": {"type": "integer", "value": 1.5}})",
                      R"({"k": {"type": "integer", "value": 18446744073709551615}})",
                      R"({"k": {"type": "boolean", "value": 1}})", R"({"k": {"type": "data", "value": "***"}})",
                      R"({"k": {"type": "date", "value": 1e300}})", R"({"k": {"type": "colour", "value": 1}})",
                      R"({"k": {"type": "array", "value": [5]}})",
                      R"({"ok": {"type": "string", "value": "x"}, "k": {"type": "string", "value": 5}})"));

TEST_F(DefaultsTest, UnreadableFileIsKeptAsideToo)
{
    // Makes the store's file path a directory, which cannot be read as a file whatever the
    // permissions are.
    files->createDirectory(file() / "inside", true);

    EXPECT_TRUE(open()->keys().empty());
    const auto entries = files->contentsOfDirectory(directory());
    ASSERT_EQ(entries.size(), 1u);
    // The directory was moved aside with what it holds.
    EXPECT_TRUE(files->isDirectory(entries[0] / "inside"));
}

} // namespace
} // namespace platform
