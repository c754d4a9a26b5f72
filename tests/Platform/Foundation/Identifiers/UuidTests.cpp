// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Identifiers/Uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace platform {
namespace {

// Checks that makeUuid gives distinct version 4 identifiers in the form that isCanonicalUuid
// accepts, and that this check takes upper-case 8-4-4-4-12 text alone. Index 14 opens the third
// group and holds the version digit; index 19 opens the fourth, where the variant bits 10 leave
// only 8, 9, A or B.
TEST(Uuid, IsCanonicalVersion4AndFreshEachTime)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string uuid = makeUuid();
        ASSERT_TRUE(isCanonicalUuid(uuid)) << uuid;
        EXPECT_EQ(uuid[14], '4') << uuid;
        EXPECT_NE(std::string("89AB").find(uuid[19]), std::string::npos) << uuid;
        EXPECT_TRUE(seen.insert(uuid).second) << "repeated " << uuid;
    }
}

TEST(Uuid, CanonicalFormIsUpperCaseHexInGroupsOf8_4_4_4_12)
{
    // The third group starts with 1, so the canonical check concerns the layout and not the
    // version.
    EXPECT_TRUE(isCanonicalUuid("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    EXPECT_TRUE(isCanonicalUuid("00000000-0000-0000-0000-000000000000"));
    // Several rows are 36 characters long with misplaced dashes, braces or a G, so a length check
    // alone would not reject them.
    for (const char* text : {"3f2504e0-4f89-11d3-9a0c-0305e82c3301", "3F2504E04F8911D39A0C0305E82C3301",
                             "3F2504E0-4F89-11D3-9A0C-0305E82C330", "3F2504E0-4F89-11D3-9A0C-0305E82C33011",
                             "3F2504E0-4F8911D3-9A0C-0305E82C33-01", "{3F2504E0-4F89-11D3-9A0C-0305E82C33}",
                             "3F2504E0-4F89-11D3-9A0C-0305E82C330G", ""})
        EXPECT_FALSE(isCanonicalUuid(text)) << text;
}

} // namespace
} // namespace platform
