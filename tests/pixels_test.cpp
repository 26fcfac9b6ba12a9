// Pictures drawn at another size: averaged over the area each new pixel
// covers, with premultiplied colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "app/pixels.h"

namespace inkmoss {
namespace {

struct Bgra {
    std::uint8_t blue, green, red, alpha;
    bool operator==(const Bgra&) const = default;
};

Pixels picture(Size size, const std::vector<Bgra>& pixels) {
    Pixels made{size, {}};
    for (const Bgra& p : pixels) made.bytes.insert(made.bytes.end(), {p.blue, p.green, p.red, p.alpha});
    return made;
}

std::vector<Bgra> pixelsOf(const Pixels& picture) {
    std::vector<Bgra> all;
    for (std::size_t i = 0; i + 3 < picture.bytes.size(); i += 4)
        all.push_back({picture.bytes[i], picture.bytes[i + 1], picture.bytes[i + 2], picture.bytes[i + 3]});
    return all;
}

Bgra grey(std::uint8_t level) { return {level, level, level, 255}; }

constexpr Bgra kClear{0, 0, 0, 0};
constexpr Bgra kRed{0, 0, 255, 255};

TEST(ScaledByArea, EachNewPixelIsTheAverageOfWhatItCovers) {
    const Bgra b = grey(0), w = grey(255);
    const struct {
        const char* what;
        Pixels from;
        Size to;
        std::vector<Bgra> expected;
    } cases[] = {
        // Point sampling would keep one of each pair and show black or white.
        {"a checkerboard halved is grey", picture({4, 2}, {b, w, b, w, w, b, w, b}), {2, 1}, {grey(128), grey(128)}},
        // The middle old pixel is shared: half of it goes to each new one.
        {"three to two", picture({3, 1}, {grey(0), grey(90), grey(180)}), {2, 1}, {grey(30), grey(150)}},
        {"down as well as across", picture({1, 3}, {grey(0), grey(90), grey(180)}), {1, 2}, {grey(30), grey(150)}},
        // Premultiplied: the clear pixel lends no black, red stays pure red at half cover.
        {"a clear pixel beside red", picture({2, 1}, {kClear, kRed}), {1, 1}, {{0, 0, 128, 128}}},
        {"the same size is the same picture", picture({2, 1}, {kRed, grey(7)}), {2, 1}, {kRed, grey(7)}},
        {"grown, each old pixel is repeated", picture({1, 1}, {grey(42)}), {3, 2}, std::vector<Bgra>(6, grey(42))},
        {"grown by a fraction, a new pixel on a border mixes both",
         picture({2, 1}, {grey(0), grey(200)}), {3, 1}, {grey(0), grey(100), grey(200)}},
    };
    for (const auto& c : cases) {
        const Pixels scaled = scaledByArea(c.from, c.to);
        EXPECT_EQ(scaled.size, c.to) << c.what;
        EXPECT_EQ(pixelsOf(scaled), c.expected) << c.what;
    }
}

TEST(ScaledByArea, AShrunkPhotographKeepsItsAverageAndStaysPremultiplied) {
    std::mt19937 random(7);
    Pixels photo{{256, 256}, {}};
    for (int i = 0; i < 256 * 256; ++i) {
        const auto alpha = static_cast<std::uint8_t>(random() % 256);
        for (int c = 0; c < 3; ++c) photo.bytes.push_back(static_cast<std::uint8_t>(random() % (alpha + 1)));
        photo.bytes.push_back(alpha);
    }
    const auto average = [](const Pixels& p, int channel) {
        double sum = 0;
        for (std::size_t i = static_cast<std::size_t>(channel); i < p.bytes.size(); i += 4) sum += p.bytes[i];
        return sum / (p.bytes.size() / 4);
    };
    // The about window's sizes, from 96 to 192 dots an inch.
    for (const Size to : {Size{73, 72}, Size{91, 90}, Size{146, 144}}) {
        const Pixels shrunk = scaledByArea(photo, to);
        ASSERT_EQ(shrunk.bytes.size(), std::size_t(to.width) * to.height * 4);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(average(shrunk, channel), average(photo, channel), 0.5) << to.width << " channel " << channel;
        for (const Bgra& p : pixelsOf(shrunk))
            ASSERT_TRUE(p.blue <= p.alpha && p.green <= p.alpha && p.red <= p.alpha) << "no colour beyond its cover";
    }
}

TEST(ScaledByArea, NothingFromOrToAnEmptyPicture) {
    const Pixels one = picture({1, 1}, {kRed});
    EXPECT_TRUE(scaledByArea(one, {0, 5}).bytes.empty());
    EXPECT_TRUE(scaledByArea(one, {5, -1}).bytes.empty());
    EXPECT_TRUE(scaledByArea(Pixels{}, {5, 5}).bytes.empty());
}

}  // namespace
}  // namespace inkmoss
