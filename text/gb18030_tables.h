#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// The codec's mapping data, written by text/gb18030_tables.py.
namespace inkmoss::gb18030::tables {

// Leads 0x81..0xFE times trails 0x40..0xFE without 0x7F; every code has a
// character. The characters of the codes in order come as runs: a run with
// a first code point is that many consecutive code points; one with 0 takes
// its code points one by one from the scattered list, in order. Most of the
// table is ranges of consecutive characters, and so it takes 29 KB where
// one code point a code would take 47.
inline constexpr std::size_t twoByteTrails = 190;
inline constexpr std::size_t twoByteCodes = 126 * twoByteTrails;
struct TwoByteRun {
    std::uint16_t length;
    char16_t firstPoint;
};
extern const std::span<const TwoByteRun> twoByteRuns;
extern const std::span<const char16_t> twoByteScattered;

// The four-byte codes of the BMP, 0x81308130..0x8431A439, number the code
// points that have no shorter code in order. A run of them starts at a
// linear index with a code point and lasts until the next run; a run
// starting at code point 0 is a hole with no characters.
inline constexpr std::uint32_t bmpFourByteCodes = 39420;
struct FourByteRange {
    std::uint32_t firstIndex;
    char16_t firstPoint;
};
extern const std::span<const FourByteRange> fourByteRanges;

}  // namespace inkmoss::gb18030::tables
