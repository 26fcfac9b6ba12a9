#!/usr/bin/env python3
"""Writes text/gb18030_tables.cpp, the mapping tables of the core's codec.

    python3 text/gb18030_tables.py > text/gb18030_tables.cpp

The base is Python's gb18030 codec (the GB18030-2000 mapping), which agrees
with code page 936 on every two-byte code but A2E3. Code page 936 wins there:
A2E3 is U+E76C, and the euro sign is the single byte 0x80, which the codec
handles itself. U+E76C thereby loses its four-byte code, which becomes a
hole that decodes as invalid bytes.
"""

import sys

LEADS = range(0x81, 0xFF)
TRAILS = [t for t in range(0x40, 0xFF) if t != 0x7F]
BMP_FOUR_BYTE_CODES = 39420  # 0x81308130..0x8431A439
CP936_TWO_BYTE = {(0xA2, 0xE3): 0xE76C}


def linear(code):
    return (((code[0] - 0x81) * 10 + code[1] - 0x30) * 126 + code[2] - 0x81) * 10 + code[3] - 0x30


def two_byte_table():
    table = []
    for lead in LEADS:
        for trail in TRAILS:
            text = bytes([lead, trail]).decode("gb18030")
            if len(text) != 1 or ord(text) < 0x80:
                sys.exit(f"{lead:02X}{trail:02X} is not one non-ASCII character")
            table.append(CP936_TWO_BYTE.get((lead, trail), ord(text)))
    if len(set(table)) != len(table):
        sys.exit("two two-byte codes share a character")
    return table


def four_byte_bmp(two_byte):
    """Code point of each BMP four-byte linear index, None for a hole."""
    points = [None] * BMP_FOUR_BYTE_CODES
    for point in range(0x80, 0x10000):
        if 0xD800 <= point <= 0xDFFF:
            continue
        code = chr(point).encode("gb18030")
        if len(code) == 4:
            points[linear(code)] = point
    for index, point in enumerate(points):
        if point is None:
            sys.exit(f"four-byte index {index} has no character")
        if point in two_byte:
            points[index] = None
    return points


def ranges(points):
    """(first linear index, first code point) of each run of consecutive
    code points; a hole is a run whose code point is 0."""
    runs = []
    for index, point in enumerate(points):
        value = point or 0
        if runs:
            first_index, first_point = runs[-1]
            if (first_point == 0) == (value == 0) and (value == 0 or value == first_point + index - first_index):
                continue
        runs.append((index, value))
    return runs


# Runs this long or longer are kept as a range; shorter ones cost less as
# their code points one by one (a range takes the room of two points).
SHORTEST_RANGE = 3


def two_byte_runs(table):
    """The table as (length, first code point) runs, consecutive code points
    as a range and the points between ranges as a run whose first point is 0,
    taken in order from the scattered list; returns the runs and that list."""
    consecutive = []
    for point in table:
        if consecutive and point == consecutive[-1][1] + consecutive[-1][0]:
            consecutive[-1][0] += 1
        else:
            consecutive.append([1, point])
    runs, scattered = [], []
    for length, first in consecutive:
        if length >= SHORTEST_RANGE:
            runs.append((length, first))
            continue
        if not runs or runs[-1][1] != 0:
            runs.append((0, 0))
        runs[-1] = (runs[-1][0] + length, 0)
        scattered.extend(range(first, first + length))
    if max(length for length, _ in runs) > 0xFFFF:
        sys.exit("a run is too long for its 16-bit length")
    return runs, scattered


def write_numbers(out, numbers, per_line):
    for at in range(0, len(numbers), per_line):
        out.write("    " + ", ".join(numbers[at:at + per_line]) + ",\n")


def main():
    two_byte = two_byte_table()
    two_byte_ranges, scattered = two_byte_runs(two_byte)
    runs = ranges(four_byte_bmp(set(two_byte)))
    out = sys.stdout
    out.write("// Written by text/gb18030_tables.py; do not edit.\n")
    out.write('#include "text/gb18030_tables.h"\n\n')
    out.write("namespace inkmoss::gb18030::tables {\n\n")
    out.write("namespace {\n\n")
    out.write(f"constexpr TwoByteRun twoByteRanges[] = {{\n")
    write_numbers(out, [f"{{{length}, 0x{first:04X}}}" for length, first in two_byte_ranges], 6)
    out.write("};\n\n")
    out.write(f"constexpr char16_t scattered[] = {{\n")
    write_numbers(out, [f"0x{point:04X}" for point in scattered], 12)
    out.write("};\n\n")
    out.write("constexpr FourByteRange runs[] = {\n")
    for index, point in runs:
        out.write(f"    {{{index}, 0x{point:04X}}},\n")
    out.write("};\n\n}  // namespace\n\n")
    out.write("const std::span<const TwoByteRun> twoByteRuns(twoByteRanges);\n")
    out.write("const std::span<const char16_t> twoByteScattered(scattered);\n")
    out.write("const std::span<const FourByteRange> fourByteRanges(runs);\n\n")
    out.write("}  // namespace inkmoss::gb18030::tables\n")


if __name__ == "__main__":
    main()
