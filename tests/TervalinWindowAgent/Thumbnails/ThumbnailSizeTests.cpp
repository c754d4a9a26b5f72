// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Thumbnails/ThumbnailSize.h"
#include "TervalinWindowAgent/Thumbnails/WindowThumbnailProvider.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace tervalin::window_agent {
namespace {

// Checks the arithmetic that turns a requested thumbnail size into whole pixels. The cache key
// rounds each side of the request on its own, while the capture size also follows the shape of the
// window. Both keep a side between 1 and 16384, and both must limit the value before it becomes an
// integer, because converting a NaN, an infinity or an out-of-range double is undefined in C++.
// The key test calls the provider's static function directly; the fitting cases run through one
// parameterised test fed from a table.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(ThumbnailCacheKeys, RoundHalvesAwayFromZeroAndKeepEverySideBetweenOneAndTheLargest)
{
    vantrel::core::VantrelWindowRecord record;
    record.windowID = 7;
    // 0.4 rounds to 0, which is raised to 1 like the plain 0 beside it.
    EXPECT_EQ(WindowThumbnailProvider::cacheKey(record, 0.4, 0), (ThumbnailCacheKey{7, 1, 1}));
    EXPECT_EQ(WindowThumbnailProvider::cacheKey(record, 99.5, 99.49), (ThumbnailCacheKey{7, 100, 99}));
    // A NaN compares false with everything, so an ordinary pair of limits could let it through; it
    // has to end at 1 like a negative side.
    EXPECT_EQ(WindowThumbnailProvider::cacheKey(record, -20, notANumber), (ThumbnailCacheKey{7, 1, 1}));
    EXPECT_EQ(WindowThumbnailProvider::cacheKey(record, 1e19, infinity), (ThumbnailCacheKey{7, 16384, 16384}));
}

struct ThumbnailFitCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest accepts in a name.
    const char* name;
    double width, height, windowWidth, windowHeight;
    // Empty when the window's own size allows no capture, which differs from a bad request: that
    // still yields at least 1 by 1.
    std::optional<CaptureSize> expected;
};

class CaptureFit : public ::testing::TestWithParam<ThumbnailFitCase> {};

TEST_P(CaptureFit, FitsTheBoxToTheWindowAndClampsBeforeConverting)
{
    const auto& c = GetParam();
    EXPECT_EQ(fittedCaptureSize(c.width, c.height, c.windowWidth, c.windowHeight), c.expected);
}

// The smaller of the two scales wins. For a 1600 by 1000 window in a 400 square, 0.25 and 0.4 give
// 0.25, so 400 by 250; in a 400 by 100 box, 0.25 and 0.1 give 160 by 100. The 1 by 0.5 window
// would give 300 by 150 by its own ratio, but the box's 300 by 200 is expected.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CaptureFit,
    ::testing::Values(
        ThumbnailFitCase{"AWideWindowInASquare", 400, 400, 1600, 1000, CaptureSize{400, 250}},
        ThumbnailFitCase{"AWideWindowInAFlatBox", 400, 100, 1600, 1000, CaptureSize{160, 100}},
        ThumbnailFitCase{"ATinyWindowTakesTheBoxsRatio", 300, 200, 1, 0.5, CaptureSize{300, 200}},
        // A request beyond every integer, and a window so narrow that its
        // fitted side would be too: both stop at the largest side.
        ThumbnailFitCase{"AHugeRequest", 1e30, 1e30, 1600, 1000, CaptureSize{16384, 10240}},
        ThumbnailFitCase{"AHairlineWindowInAHugeBox", 9e18, 9e18, 2, 1e300, CaptureSize{1, 16384}},
        ThumbnailFitCase{"ARequestThatIsNoNumber", notANumber, 200, 1600, 1000, CaptureSize{1, 1}},
        // A window with no area gets no capture at all.
        ThumbnailFitCase{"NoHeight", 400, 250, 1600, 0, std::nullopt},
        ThumbnailFitCase{"NoWidth", 400, 250, 0, 1000, std::nullopt},
        ThumbnailFitCase{"ANegativeSide", 400, 250, 1600, -3, std::nullopt},
        ThumbnailFitCase{"AnEndlessSide", 400, 250, infinity, 1000, std::nullopt}),
    [](const ::testing::TestParamInfo<ThumbnailFitCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace tervalin::window_agent
