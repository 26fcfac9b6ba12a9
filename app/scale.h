#pragma once
#include "app/types.h"

namespace inkmoss {

// The form's places, sizes and font heights are pixels at 96 pixels an
// inch. A display of another resolution shows them scaled by MulDiv, which
// rounds half away from zero as the system does, so the program lands on
// the same pixels as the system's own scaling of the same numbers.
inline constexpr int kFormPerInch = 96;

// Windows' MulDiv: number * numerator / denominator rounded half away from
// zero, -1 when the denominator is 0 or the result does not fit.
int mulDiv(int number, int numerator, int denominator);

// Form pixels to pixels of a display with `perInch`, and back.
int toDevice(int formPixels, int perInch);
int toForm(int devicePixels, int perInch);
Rect toDevice(Rect form, int perInch);
Point toForm(Point device, int perInch);

// A font's size in points and its character height on a display with
// `perInch`, each straight from the other: a height made at 96 and scaled
// again would round twice (11 points at 120 are 18 pixels, not 19).
int pointsToHeight(int points, int perInch);
int heightToPoints(int height, int perInch);

}  // namespace inkmoss
