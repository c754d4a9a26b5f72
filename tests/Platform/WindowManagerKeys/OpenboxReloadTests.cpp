// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/InputEventFlags.h"
#include "Platform/WindowManagerKeys/ChordSets.h"
#include "Platform/WindowManagerKeys/linux/OpenboxReload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

const BoundChord altTab{48, InputEventFlags::alternate};
const BoundChord altF4{118, InputEventFlags::alternate};

KeyChordSet chords(std::initializer_list<BoundChord> list)
{
    KeyChordSet set;
    for (const BoundChord& chord : list)
        set.add(chord.keyCode, chord.flags);
    return set;
}

// openbox as the reload sees it: the chords it holds, which it lets go of
// while it reads its file, for a request it does not drop.
class FakeOpenbox final : public KeyChordProbe {
public:
    FakeOpenbox(KeyChordSet before, KeyChordSet after, std::vector<bool> readsFor, int readingLooks)
        : held_(std::move(before)), after_(std::move(after)), readsFor_(std::move(readsFor)),
          readingLooks_(readingLooks)
    {
    }

    bool ask()
    {
        const bool reads = asks < readsFor_.size() && readsFor_[asks];
        ++asks;
        if (reads) {
            reading = readingLooks_;
            if (reading == 0)
                held_ = after_;
        }
        return true;
    }

    KeyChordSet heldElsewhere(const KeyChordSet& asked) override
    {
        if (reading > 0) {
            if (--reading == 0)
                held_ = after_;
            return {};
        }
        return commonChords(asked, held_);
    }

    std::size_t asks = 0;
    int reading = 0;

private:
    KeyChordSet held_;
    const KeyChordSet after_;
    const std::vector<bool> readsFor_;
    const int readingLooks_;
};

struct ReloadCase {
    std::string name;
    // Alt+Tab bound in the file after the change.
    bool bound = false;
    // Whether openbox reads its file for each request, and for how many
    // looks it holds nothing meanwhile.
    std::vector<bool> readsFor;
    int readingLooks = 0;
    std::size_t asks = 0;
    OpenboxReload::Outcome outcome = OpenboxReload::Outcome::takenUp;
};

TEST(OpenboxReloadTest, WaitsUntilOpenboxHoldsWhatTheFileSaysAndAsksOnceMoreWhenItDoesNot)
{
    const std::vector<ReloadCase> cases = {
        {"set aside and read at once", false, {true}, 0, 1, OpenboxReload::Outcome::takenUp},
        {"put back and read at once", true, {true}, 0, 1, OpenboxReload::Outcome::takenUp},
        // Nothing held while it reads: Alt+Tab let go of proves nothing yet.
        {"set aside, read slowly", false, {true}, 5, 1, OpenboxReload::Outcome::takenUp},
        {"put back, dropped once", true, {false, true}, 2, 2, OpenboxReload::Outcome::takenUp},
        {"set aside, dropped once", false, {false, true}, 2, 2, OpenboxReload::Outcome::takenUp},
        {"put back, never read", true, {false, false, true}, 0, 2, OpenboxReload::Outcome::notTakenUp},
    };
    for (const ReloadCase& test : cases) {
        SCOPED_TRACE(test.name);
        const KeyChordSet withAltTab = chords({altTab, altF4});
        const KeyChordSet withoutAltTab = chords({altF4});
        auto openbox = std::make_shared<FakeOpenbox>(test.bound ? withoutAltTab : withAltTab,
                                                     test.bound ? withAltTab : withoutAltTab, test.readsFor,
                                                     test.readingLooks);
        Duration paused{};
        OpenboxReload reload([&] { return openbox->ask(); }, openbox, [&](Duration pause) { paused += pause; },
                             {50ms, 1s});

        const auto outcome = reload.reload({altTab, test.bound, chords({altF4})});
        EXPECT_EQ(outcome, test.outcome);
        EXPECT_EQ(openbox->asks, test.asks);
        EXPECT_EQ(openbox->reading, 0) << "returned while openbox was still reading";
        EXPECT_LE(paused, 2s) << "waits a bounded time";
    }
}

TEST(OpenboxReloadTest, WithoutOpenboxNothingIsWaitedFor)
{
    auto openbox = std::make_shared<FakeOpenbox>(KeyChordSet{}, KeyChordSet{}, std::vector<bool>{}, 0);
    int asks = 0;
    Duration paused{};
    OpenboxReload reload(
        [&] {
            ++asks;
            return false;
        },
        openbox, [&](Duration pause) { paused += pause; }, {50ms, 1s});
    EXPECT_EQ(reload.reload({altTab, true, chords({altF4})}), OpenboxReload::Outcome::noOpenbox);
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(paused, Duration::zero());
}

} // namespace
} // namespace platform
