#pragma once
#include <cstdint>
#include <vector>

#include "app/types.h"

namespace inkmoss {

// A picture as 32-bit pixels, rows top to bottom, each pixel blue, green,
// red and alpha, the colours premultiplied by alpha: what a top-down DIB
// section holds for GdiAlphaBlend.
struct Pixels {
    Size size;
    std::vector<std::uint8_t> bytes;  // width * height * 4
};

// The picture at `size`, each new pixel the average of the part of the old
// picture it covers, weighted by how much of each old pixel it covers. Shrunk
// this way no old pixel is skipped, as drawing by point sampling skips them,
// and with premultiplied colours a transparent pixel lends its neighbours no
// colour. Nothing when `size` or the picture is empty.
Pixels scaledByArea(const Pixels& picture, Size size);

}  // namespace inkmoss
