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
const BoundChord altShiftTab{48, InputEventFlags::alternate | InputEventFlags::shift};
const BoundChord altF4{118, InputEventFlags::alternate};
const BoundChord superD{2, InputEventFlags::command};
// A key the keyboard lacks: openbox never holds it, whatever its file says.
const BoundChord lacking{105, InputEventFlags::control};

KeyChordSet chords(std::initializer_list<BoundChord> list)
{
    KeyChordSet set;
    for (const BoundChord& chord : list)
        set.add(chord.keyCode, chord.flags);
    return set;
}

KeyChordSet without(const KeyChordSet& chords, const KeyChordSet& taken)
{
    KeyChordSet left;
    forEachChord(chords, [&](std::uint16_t keyCode, std::uint64_t flags) {
        if (!taken.contains(keyCode, flags))
            left.add(keyCode, flags);
    });
    return left;
}

// openbox and the display as the reload sees them. openbox lets go of every
// chord when it begins to read and grabs those of its file at the end; a
// chord grabbed by anyone meanwhile, a look of the reload's own or another
// program's grab, stays without it, and so does one another program holds
// at the end.
class FakeOpenbox final : public OpenboxReads, public KeyChordProbe {
public:
    // What openbox does when asked for the nth time.
    struct Read {
        // False: the request is lost.
        bool happens = true;
        // Grabbed by another program while openbox reads, and let go before
        // it ends.
        KeyChordSet grabbedMeanwhile{};
    };

    FakeOpenbox(KeyChordSet held, KeyChordSet file, std::vector<Read> reads)
        : held_(without(std::move(held), chords({lacking}))), file_(std::move(file)), reads_(std::move(reads))
    {
    }

    bool ask() override
    {
        const std::size_t index = asks++;
        if (index < reads_.size() && reads_[index].happens) {
            reading_ = true;
            lost_ = reads_[index].grabbedMeanwhile;
            held_ = {};
        }
        return true;
    }

    // Another program holds `chords` for the next `looks` looks.
    void anotherHolds(KeyChordSet chords, int looks)
    {
        another_ = looks > 0 ? std::move(chords) : KeyChordSet{};
        anotherLooks_ = looks;
    }

    bool awaitRead(Duration) override
    {
        if (!reading_)
            return false;
        reading_ = false;
        held_ = without(without(without(file_, chords({lacking})), lost_), another_);
        return true;
    }

    bool awaitQuiet(Duration) override { return !reading_; }

    std::optional<KeyChordSet> heldElsewhere(const KeyChordSet& asked) override
    {
        if (reading_) {
            ++looksWhileReading;
            forEachChord(asked, [&](std::uint16_t keyCode, std::uint64_t flags) { lost_.add(keyCode, flags); });
            return KeyChordSet{};
        }
        KeyChordSet holders = held_;
        forEachChord(another_, [&](std::uint16_t keyCode, std::uint64_t flags) { holders.add(keyCode, flags); });
        if (anotherLooks_ > 0 && --anotherLooks_ == 0)
            another_ = {};
        return commonChords(asked, holders);
    }

    // What openbox itself holds.
    const KeyChordSet& held() const { return held_; }

    std::size_t asks = 0;
    int looksWhileReading = 0;

private:
    KeyChordSet held_;
    const KeyChordSet file_;
    const std::vector<Read> reads_;
    bool reading_ = false;
    KeyChordSet lost_;
    KeyChordSet another_;
    int anotherLooks_ = 0;
};

struct ReloadCase {
    std::string name;
    // Alt+Tab bound in the file after the change.
    bool bound = false;
    std::vector<FakeOpenbox::Read> reads;
    // Another program holds Alt+Tab for that many looks from the start.
    int altTabElsewhere = 0;
    std::size_t asks = 0;
    OpenboxReload::Outcome outcome = OpenboxReload::Outcome::takenUp;
};

TEST(OpenboxReloadTest, LooksAtEveryChordOfTheFileOnceOpenboxHasReadItAndAsksAgainWhenOneIsMissing)
{
    const KeyChordSet others = chords({altF4, superD, lacking});
    const std::vector<ReloadCase> cases = {
        {"set aside", false, {{}}, 0, 1, OpenboxReload::Outcome::takenUp},
        {"put back", true, {{}}, 0, 1, OpenboxReload::Outcome::takenUp},
        {"set aside, the request lost once", false, {{false}, {}}, 0, 2, OpenboxReload::Outcome::takenUp},
        {"put back, the request lost once", true, {{false}, {}}, 0, 2, OpenboxReload::Outcome::takenUp},
        // Neither the changed chord nor the first one: every one counts.
        {"another program grabs Alt+F4 during the first reading", false, {{true, chords({altF4})}, {}}, 0, 2,
         OpenboxReload::Outcome::takenUp},
        {"another program grabs Alt+Tab during the first reading", true, {{true, chords({altTab})}, {}}, 0, 2,
         OpenboxReload::Outcome::takenUp},
        {"another program grabs a chord during every reading", false,
         {{true, chords({superD})}, {true, chords({superD})}, {true, chords({superD})}}, 0, 3,
         OpenboxReload::Outcome::notTakenUp},
        {"never read", true, {{false}, {false}, {false}}, 0, 3, OpenboxReload::Outcome::notTakenUp},
        // Asked while another program held it, openbox could not take it
        // and would seem to hold it.
        {"put back while another program holds Alt+Tab for a moment", true, {{}}, 5, 1,
         OpenboxReload::Outcome::takenUp},
        {"set aside while another program holds Alt+Tab", false, {{}}, 1000, 1, OpenboxReload::Outcome::takenUp},
    };
    for (const ReloadCase& test : cases) {
        SCOPED_TRACE(test.name);
        const KeyChordSet withAltTab = chords({altTab, altF4, superD, lacking});
        const KeyChordSet withoutAltTab = others;
        auto openbox = std::make_shared<FakeOpenbox>(test.bound ? withoutAltTab : withAltTab,
                                                     test.bound ? withAltTab : withoutAltTab, test.reads);
        openbox->anotherHolds(chords({altTab}), test.altTabElsewhere);
        Duration paused{};
        OpenboxReload reload(openbox, openbox, [&](Duration pause) { paused += pause; }, {1s, 3, 50ms});

        EXPECT_EQ(reload.reload({test.bound ? chords({altTab}) : KeyChordSet{}, others}), test.outcome);
        EXPECT_EQ(openbox->asks, test.asks);
        EXPECT_EQ(openbox->looksWhileReading, 0) << "looked while openbox was reading";
        EXPECT_LE(paused, 3s) << "waits a bounded time";
        if (test.outcome == OpenboxReload::Outcome::takenUp) {
            EXPECT_EQ(openbox->held(), without(test.bound ? withAltTab : withoutAltTab, chords({lacking})))
                << "openbox holds every chord of its file";
        }
    }
}

TEST(OpenboxReloadTest, AChangeOfAKeyWithoutAChordStillHasEveryOtherChordHeldAgain)
{
    const KeyChordSet file = chords({altF4, superD});
    auto openbox = std::make_shared<FakeOpenbox>(file, file,
                                                 std::vector<FakeOpenbox::Read>{{true, chords({altF4})}, {}});
    OpenboxReload reload(openbox, openbox, [](Duration) {}, {1s, 3, 50ms});
    EXPECT_EQ(reload.reload({{}, file}), OpenboxReload::Outcome::takenUp);
    EXPECT_EQ(openbox->asks, 2u);
    EXPECT_EQ(openbox->held(), file);
}

// Several keybinds put back at once cost one reading, once no other
// program holds any of their chords: openbox holds every one of them then.
TEST(OpenboxReloadTest, ChordsPutBackTogetherAreReadOnceWhenNoneIsHeldElsewhere)
{
    const KeyChordSet others = chords({altF4, superD});
    const KeyChordSet putBack = chords({altTab, altShiftTab});
    const KeyChordSet file = chords({altTab, altShiftTab, altF4, superD});
    auto openbox = std::make_shared<FakeOpenbox>(others, file, std::vector<FakeOpenbox::Read>{{}});
    openbox->anotherHolds(chords({altShiftTab}), 3);
    Duration paused{};
    OpenboxReload reload(openbox, openbox, [&](Duration pause) { paused += pause; }, {1s, 3, 50ms});

    EXPECT_EQ(reload.reload({putBack, others}), OpenboxReload::Outcome::takenUp);
    EXPECT_EQ(openbox->asks, 1u);
    EXPECT_EQ(openbox->held(), file);
    EXPECT_GE(paused, 100ms) << "waited for the other program to let go of Alt+Shift+Tab";
}

TEST(OpenboxReloadTest, WithoutOpenboxNothingIsWaitedFor)
{
    class NoOpenbox final : public OpenboxReads {
    public:
        bool ask() override
        {
            ++asks;
            return false;
        }
        bool awaitRead(Duration) override
        {
            ++waits;
            return false;
        }
        bool awaitQuiet(Duration) override { return true; }
        int asks = 0;
        int waits = 0;
    };
    auto none = std::make_shared<NoOpenbox>();
    auto display = std::make_shared<FakeOpenbox>(KeyChordSet{}, KeyChordSet{}, std::vector<FakeOpenbox::Read>{});
    OpenboxReload reload(none, display, [](Duration) {}, {1s, 3, 50ms});
    EXPECT_EQ(reload.reload({chords({altTab}), chords({altF4})}), OpenboxReload::Outcome::noOpenbox);
    EXPECT_EQ(none->asks, 1);
    EXPECT_EQ(none->waits, 0);
}

} // namespace
} // namespace platform
