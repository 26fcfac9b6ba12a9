#pragma once
#include <windows.h>

#include <optional>
#include <span>

#include "app/pixels.h"

namespace inkmoss {

// A PNG file's picture with premultiplied alpha; nothing when the bytes are
// no PNG picture.
std::optional<Pixels> decodePng(std::span<const unsigned char> bytes);

// The pixels as a top-down 32-bit DIB section, ready for GdiAlphaBlend;
// null when the system cannot make one.
HBITMAP dibSection(const Pixels& pixels);

}  // namespace inkmoss
