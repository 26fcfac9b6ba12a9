// Form pixels on displays of other resolutions, and font sizes in points,
// with the system's rounding.
#include <gtest/gtest.h>

#include <climits>

#include "app/scale.h"

namespace inkmoss {
namespace {

// mulDiv rounds half away from zero. For example 10*120/72 = 16.67 gives 17, 3/2 gives 2 and -3/2
// gives -2. A zero denominator or a result past INT_MAX (INT_MAX*2) gives -1.
TEST(MulDiv, RoundsHalfAwayFromZeroLikeTheSystem) {
    const struct {
        int number, numerator, denominator, result;
    } cases[] = {
        {12, 96, 72, 16}, {10, 120, 72, 17}, {3, 1, 2, 2}, {-3, 1, 2, -2}, {3, -1, 2, -2},
        {3, 1, -2, -2},   {0, -5, 3, 0},     {1, 1, 0, -1}, {INT_MAX, 2, 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

// toDevice scales by perInch/96 and toForm by 96/perInch, both rounding half away from zero. At
// 120, 2*120/96 = 2.5 gives 3; at 144, 319*1.5 = 478.5 gives 479.
TEST(Scale, FormPixelsToTheDisplayAndBackRoundHalfAwayFromZero) {
    const struct {
        int perInch, form, device;
    } cases[] = {
        {96, 502, 502}, {96, -3, -3},
        // 125 %: a quarter rounds down, a half up, three quarters up.
        {120, 1, 1}, {120, 2, 3}, {120, 3, 4}, {120, 502, 628}, {120, 319, 399}, {120, 457, 571}, {120, -3, -4},
        // 150 %: every odd number lands on a half.
        {144, 1, 2}, {144, 3, 5}, {144, 319, 479}, {144, 457, 686}, {144, -1, -2},
        // 200 %: exact.
        {192, 1, 2}, {192, 750, 1500}, {192, -3, -6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toDevice(c.form, c.perInch), c.device) << c.form << " at " << c.perInch;
        EXPECT_EQ(toForm(c.device, c.perInch), c.form) << c.device << " back from " << c.perInch;
    }
    // A device pixel between two form pixels goes to the nearer one.
    EXPECT_EQ(toForm(628, 120), 502);
    // 627*96/120 = 501.6 gives 502, and 626 gives 500.8, so 501.
    EXPECT_EQ(toForm(627, 120), 502);
    EXPECT_EQ(toForm(626, 120), 501);
    // 5*96/192 = 2.5 rounds up to 3, while 2*96/144 = 1.33 gives 1.
    EXPECT_EQ(toForm(5, 192), 3);
    EXPECT_EQ(toForm(2, 144), 1);
}

// Every resolution tried is at least 96, so a device pixel lies within half a form pixel of where
// it started and rounding back always lands there.
TEST(Scale, EveryFormPixelComesBackFromTheDisplay) {
    for (const int perInch : {96, 120, 144, 168, 192, 240})
        for (int form = -1000; form <= 3000; ++form)
            ASSERT_EQ(toForm(toDevice(form, perInch), perInch), form) << form << " at " << perInch;
}

TEST(Scale, ARectangleScalesEachOfItsNumbers) {
    EXPECT_EQ(toDevice(Rect{14, 65, 48, 40}, 120), (Rect{18, 81, 60, 50}));
    EXPECT_EQ(toDevice(Rect{209, 202, 138, 22}, 144), (Rect{314, 303, 207, 33}));
    EXPECT_EQ(toDevice(Rect{356, -3, 27, 24}, 192), (Rect{712, -6, 54, 48}));
    EXPECT_EQ(toForm(Point{314, 303}, 144), (Point{209, 202}));
}

// pointsToHeight computes points*perInch/72. For example 11*120/72 = 18.33 gives 18 and 10*120/72
// = 16.67 gives 17.
TEST(Scale, PointsBecomeACharacterHeightAtTheDisplaysOwnResolution) {
    const struct {
        int points, perInch, height;
    } cases[] = {
        {12, 96, 16}, {11, 96, 15}, {9, 96, 12},
        {11, 120, 18}, {12, 120, 20}, {8, 120, 13}, {10, 120, 17},
        {11, 144, 22}, {12, 144, 24}, {9, 144, 18},
        {11, 192, 29}, {12, 192, 32}, {0, 192, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pointsToHeight(c.points, c.perInch), c.height) << c.points << " pt at " << c.perInch;
        EXPECT_EQ(heightToPoints(c.height, c.perInch), c.points) << c.height << " px at " << c.perInch;
    }
    // Straight from the points: the height made at 96 and scaled again is a
    // pixel taller.
    EXPECT_EQ(pointsToHeight(11, 120), 18);
    // 11*96/72 = 14.67 gives 15, and 15*120/96 = 18.75 gives 19, one more than 18.
    EXPECT_EQ(toDevice(pointsToHeight(11, 96), 120), 19);
}

TEST(Scale, AHeightGoesBackToPointsWithTheSystemsRounding) {
    const struct {
        int height, perInch, points;
    } cases[] = {
        {14, 120, 8}, {13, 120, 8}, {-30, 120, 18}, {18, 120, 11}, {17, 192, 6}, {23, 144, 12}, {0, 144, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heightToPoints(c.height, c.perInch), c.points) << c.height << " px at " << c.perInch;
}

}  // namespace
}  // namespace inkmoss
