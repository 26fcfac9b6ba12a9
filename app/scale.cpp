/*
 * Converts between form pixels at 96 per inch, device pixels and font points. Each conversion is
 * one multiply and divide through mulDiv in 64 bits, so they all round alike.
 */
#include "app/scale.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace inkmoss {

int mulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    std::int64_t divisor = denominator;
    // A negative denominator moves its sign to the product, so half is taken of a positive divisor
    // and the rounding below goes away from zero.
    if (divisor < 0) product = -product, divisor = -divisor;
    const std::int64_t half = divisor / 2;
    // For example, mulDiv(11, 120, 72) gives (1320 + 36) / 72 = 18, and mulDiv(-3, 1, 2) gives (-3
    // - 1) / 2 = -2.
    const std::int64_t result = (product >= 0 ? product + half : product - half) / divisor;
    if (result > std::numeric_limits<int>::max() || result < -std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(result);
}

int toDevice(int formPixels, int perInch) { return mulDiv(formPixels, perInch, kFormPerInch); }

int toForm(int devicePixels, int perInch) { return mulDiv(devicePixels, kFormPerInch, perInch); }

Rect toDevice(Rect form, int perInch) {
    return {toDevice(form.left, perInch), toDevice(form.top, perInch), toDevice(form.width, perInch),
            toDevice(form.height, perInch)};
}

Point toForm(Point device, int perInch) { return {toForm(device.x, perInch), toForm(device.y, perInch)}; }

int pointsToHeight(int points, int perInch) { return mulDiv(points, perInch, 72); }

int heightToPoints(int height, int perInch) { return mulDiv(std::abs(height), 72, perInch); }

}  // namespace inkmoss
