#include "app/pixels.h"

#include <algorithm>
#include <cstddef>

namespace inkmoss {

namespace {

// One new pixel's share of the old ones along an axis: the old pixels from
// `first` on, each weighted by how much of it the new pixel covers. In units
// where an old pixel is `to` long and a new one `from` long, every weight is
// a whole number and each new pixel's weights add up to `from`.
struct Span {
    int first = 0;
    std::vector<std::uint32_t> weights;
};

std::vector<Span> spans(int from, int to) {
    std::vector<Span> all(static_cast<std::size_t>(to));
    for (int t = 0; t < to; ++t) {
        const long long begin = static_cast<long long>(t) * from;
        const long long end = begin + from;
        Span& span = all[static_cast<std::size_t>(t)];
        span.first = static_cast<int>(begin / to);
        for (long long s = span.first; s * to < end; ++s) {
            const long long covered = std::min(end, (s + 1) * to) - std::max(begin, s * to);
            span.weights.push_back(static_cast<std::uint32_t>(covered));
        }
    }
    return all;
}

}  // namespace

Pixels scaledByArea(const Pixels& picture, Size size) {
    const Size from = picture.size;
    if (size.width <= 0 || size.height <= 0 || from.width <= 0 || from.height <= 0) return {};
    const std::vector<Span> across = spans(from.width, size.width);
    const std::vector<Span> down = spans(from.height, size.height);

    // Across first, keeping exact sums: each is the weighted total of one
    // channel, not yet divided, so nothing is rounded twice.
    const auto newWidth = static_cast<std::size_t>(size.width);
    std::vector<std::uint64_t> rows(newWidth * static_cast<std::size_t>(from.height) * 4);
    for (int y = 0; y < from.height; ++y) {
        const std::uint8_t* row = picture.bytes.data() + static_cast<std::size_t>(y) * from.width * 4;
        std::uint64_t* out = rows.data() + static_cast<std::size_t>(y) * newWidth * 4;
        for (const Span& span : across) {
            for (std::size_t i = 0; i < span.weights.size(); ++i) {
                const std::uint8_t* pixel = row + (static_cast<std::size_t>(span.first) + i) * 4;
                for (int c = 0; c < 4; ++c) out[c] += std::uint64_t{span.weights[i]} * pixel[c];
            }
            out += 4;
        }
    }

    Pixels scaled{size, std::vector<std::uint8_t>(newWidth * static_cast<std::size_t>(size.height) * 4)};
    const std::uint64_t whole = std::uint64_t(from.width) * std::uint64_t(from.height);
    std::vector<std::uint64_t> sum(newWidth * 4);
    for (int y = 0; y < size.height; ++y) {
        std::fill(sum.begin(), sum.end(), 0);
        const Span& span = down[static_cast<std::size_t>(y)];
        for (std::size_t i = 0; i < span.weights.size(); ++i) {
            const std::uint64_t* row = rows.data() + (static_cast<std::size_t>(span.first) + i) * newWidth * 4;
            for (std::size_t c = 0; c < sum.size(); ++c) sum[c] += span.weights[i] * row[c];
        }
        std::uint8_t* out = scaled.bytes.data() + static_cast<std::size_t>(y) * newWidth * 4;
        for (std::size_t c = 0; c < sum.size(); ++c) out[c] = static_cast<std::uint8_t>((sum[c] + whole / 2) / whole);
    }
    return scaled;
}

}  // namespace inkmoss
