// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Store/MemoryConfigStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace vantrel::core {
namespace {

TEST(MemoryConfigStoreTest, KeepsWhatItIsGivenWithoutNormalising)
{
    VantrelConfig raw;
    raw.pointer.defaults.mouse.scrollSpeed = 40.0;
    raw.taskbar.pinned = {"com.example.app", "com.example.app", ""};
    ASSERT_NE(raw.normalized(), raw);

    MemoryConfigStore store(raw);
    EXPECT_EQ(store.load(), raw);

    VantrelConfig other = raw;
    other.launcher.recent = {"b", "b"};
    store.save(other);
    EXPECT_EQ(store.load(), other);
}

// Readers on other threads see one of the saved records whole, never a mix
// of two (run under the thread sanitizer to catch unguarded access too).
TEST(MemoryConfigStoreTest, ConcurrentReadersNeverSeeAHalfReplacedRecord)
{
    VantrelConfig first;
    first.taskbar.pinned = {"first"};
    first.windowsMode = false;
    VantrelConfig second;
    second.taskbar.pinned = {"second", "second.too"};
    second.windowsMode = true;

    MemoryConfigStore store(first);
    std::atomic<bool> done{false};
    std::atomic<int> mixed{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!done.load()) {
                const VantrelConfig seen = store.load();
                if (seen != first && seen != second)
                    ++mixed;
            }
        });
    }
    for (int i = 0; i < 2000; ++i)
        store.save(i % 2 == 0 ? second : first);
    done = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(mixed.load(), 0);
}

} // namespace
} // namespace vantrel::core
