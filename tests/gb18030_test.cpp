/*
 * Tests the gb18030 encoder and decoder, characterLength and encodeInPieces. Whole-range mappings
 * are compared with Python's gb18030 codec, which runs through popen on scripts that write raw
 * bytes to standard output; the only exceptions are the listed code page 936 differences. Bytes
 * that form no character decode to one unit each, 0xDC00 plus the byte, and encode back to the
 * same bytes. Lone surrogates in the text get four-byte codes where a raw byte would be misread,
 * so the two directions map onto each other. Further cases cover very long surrogate chains and
 * encoding in pieces.
 */
#include "text/gb18030.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;
using namespace std::string_view_literals;

namespace inkmoss::gb18030 {
namespace {

// Holds the standard output of one Python run and the status pclose returned; -1 means popen
// itself failed.
struct PythonRun {
    std::string output;
    int status = -1;
};

// Python's gb18030 codec is the independent implementation the mapping is
// checked against. The set-up installs python3, so a missing one is a
// failure, never a reason to skip.
PythonRun runPython(std::string_view script, const std::string& arguments = "") {
    // The shell gets the script inside single quotes, so the script must contain none; every
    // script here quotes its strings with double quotes.
    const std::string command = "python3 -c '" + std::string(script) + "' " + arguments;
    PythonRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    // pclose returns the shell's wait status, which is 0 only when python3 exited with 0. Each
    // test asserts that before it reads the output.
    run.status = pclose(pipe);
    return run;
}

// Each scalar value in order: its code's length in one byte, then the code.
constexpr std::string_view everyScalarScript = R"(
import sys
codes = (chr(p).encode("gb18030") for p in range(0x110000) if not 0xD800 <= p <= 0xDFFF)
sys.stdout.buffer.write(b"".join(bytes([len(c)]) + c for c in codes))
)";

// Each two-byte code, leads 0x81..0xFE and trails 0x40..0xFE but 0x7F, as
// one UTF-16LE code unit.
constexpr std::string_view everyTwoByteCodeScript = R"(
import sys
codes = (bytes([l, t]) for l in range(0x81, 0xFF) for t in range(0x40, 0xFF) if t != 0x7F)
sys.stdout.buffer.write(b"".join(c.decode("gb18030").encode("utf-16-le") for c in codes))
)";

// Each argument, in hexadecimal, decoded: 1, the length of the UTF-16LE
// text in bytes and the text; or 0, 0 where Python refuses it.
constexpr std::string_view decodeScript = R"(
import sys
for code in sys.argv[1:]:
    try:
        text = bytes.fromhex(code).decode("gb18030").encode("utf-16-le")
        sys.stdout.buffer.write(bytes([1, len(text)]) + text)
    except UnicodeDecodeError:
        sys.stdout.buffer.write(bytes([0, 0]))
)";

// Where the codec departs from Python's GB18030-2000 mapping, on purpose:
// code page 936, with which every existing note was written, wins.
struct EncodingDifference {
    char32_t point;
    std::string_view ours;
    std::string_view python;
};
// Each entry holds a point, the bytes the codec must produce and the bytes Python produces. The
// scalar test checks that Python still gives the latter before it expects the former.
const EncodingDifference encodingDifferences[] = {
    {0x20AC, "\x80", "\xA2\xE3"},
    {0xE76C, "\xA2\xE3", "\x83\x36\xC7\x39"},
};

struct DecodingDifference {
    std::string_view bytes;
    std::u16string_view ours;
    std::optional<std::u16string_view> python;  // none: Python refuses the bytes
};
// Each entry holds bytes, the units the codec must decode them to, and Python's units, or none if
// Python refuses them. The two-byte test expects ours, and the last Python test checks the Python
// side.
const DecodingDifference decodingDifferences[] = {
    {"\x80", u"\u20AC", std::nullopt},
    {"\xA2\xE3", u"\uE76C", u"\u20AC"},
    // GB18030-2000's code of U+E76C, which now has A2E3, is no character.
    {"\x83\x36\xC7\x39", u"\xDC83" u"6" u"\xDCC7" u"9", u"\uE76C"},
};

std::u16string unitsOf(char32_t point) {
    if (point < 0x10000) return std::u16string(1, static_cast<char16_t>(point));
    // Splits a supplementary point into a pair. For U+1F600, 0x1F600 less 0x10000 is 0xF600; its
    // top bits 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00. Masking the point itself
    // gives the same low bits, because 0x10000 is a multiple of 0x400.
    return {static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)), static_cast<char16_t>(0xDC00 + (point & 0x3FF))};
}

// Writes two lowercase hexadecimal digits per byte with no separator, so a failed comparison
// prints readable bytes; the char16_t overload writes four digits and a space per unit.
std::string hexOf(std::string_view bytes) {
    std::string hex;
    for (const unsigned char b : bytes) {
        hex += "0123456789abcdef"[b >> 4];
        hex += "0123456789abcdef"[b & 15];
    }
    return hex;
}

std::string hexOf(std::u16string_view units) {
    std::string hex;
    for (const char16_t unit : units) {
        char text[8];
        std::snprintf(text, sizeof text, "%04x ", static_cast<unsigned>(unit));
        hex += text;
    }
    return hex;
}

TEST(Gb18030, EncodesEveryScalarValueAsPythonDoesButForCodePage936) {
    const PythonRun python = runPython(everyScalarScript);
    ASSERT_EQ(python.status, 0) << "python3 is part of the set-up (scripts/setup.sh)";
    // at walks Python's output, which holds a length byte and then that many code bytes per
    // scalar, in the loop's order, with surrogates skipped as the script skips them.
    std::size_t at = 0;
    std::vector<std::string> wrong;
    for (char32_t point = 0; point < 0x110000; ++point) {
        if (point >= 0xD800 && point <= 0xDFFF) continue;
        ASSERT_LT(at, python.output.size()) << "Python's output ends before U+" << std::hex << static_cast<unsigned>(point);
        const std::size_t length = static_cast<unsigned char>(python.output[at]);
        std::string_view expected = std::string_view(python.output).substr(at + 1, length);
        at += 1 + length;
        for (const EncodingDifference& difference : encodingDifferences) {
            if (difference.point != point) continue;
            EXPECT_EQ(hexOf(expected), hexOf(difference.python)) << "Python's code of U+" << std::hex << static_cast<unsigned>(point);
            expected = difference.ours;
        }
        const std::u16string units = unitsOf(point);
        const std::string ours = encode(units);
        // Each point must encode to the expected bytes and decode back to itself. Only the first
        // 20 failures are kept, so a broken table cannot flood the output.
        if ((ours != expected || decode(ours) != units) && wrong.size() < 20)
            wrong.push_back(hexOf(units) + "-> " + hexOf(ours) + " expected " + hexOf(expected));
    }
    // Python's output must end exactly where the last code ended, with nothing left over.
    EXPECT_EQ(at, python.output.size());
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

TEST(Gb18030, DecodesEveryTwoByteCodeAsPythonDoesButForCodePage936) {
    const PythonRun python = runPython(everyTwoByteCodeScript);
    ASSERT_EQ(python.status, 0) << "python3 is part of the set-up (scripts/setup.sh)";
    // 126 leads (0x81 to 0xFE) times 190 trails (0x40 to 0xFE less 0x7F) times two bytes per
    // UTF-16LE unit is 47,880 bytes.
    ASSERT_EQ(python.output.size(), 126u * 190 * 2);
    std::size_t at = 0;
    std::vector<std::string> wrong;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            // Python writes each unit low byte first, so the second byte is shifted up by 8.
            std::u16string expected(1, static_cast<char16_t>(static_cast<unsigned char>(python.output[at]) |
                                                             static_cast<unsigned char>(python.output[at + 1]) << 8));
            at += 2;
            for (const DecodingDifference& difference : decodingDifferences)
                if (difference.bytes == code) expected = difference.ours;
            if (decode(code) != expected && wrong.size() < 20)
                wrong.push_back(hexOf(code) + " -> " + hexOf(decode(code)) + "expected " + hexOf(expected));
        }
    }
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

TEST(Gb18030, DeliberateDecodingDifferencesAreWherePythonDiffers) {
    std::string arguments;
    // Each listed byte sequence becomes one hexadecimal argument, which the script decodes in the
    // same order.
    for (const DecodingDifference& difference : decodingDifferences) arguments += hexOf(difference.bytes) + " ";
    const PythonRun python = runPython(decodeScript, arguments);
    ASSERT_EQ(python.status, 0) << "python3 is part of the set-up (scripts/setup.sh)";
    std::size_t at = 0;
    for (const DecodingDifference& difference : decodingDifferences) {
        SCOPED_TRACE(hexOf(difference.bytes));
        EXPECT_EQ(hexOf(decode(difference.bytes)), hexOf(difference.ours));
        ASSERT_LE(at + 2, python.output.size());
        // For each argument the script writes a flag, a length in bytes and then UTF-16LE text, so
        // the text loop steps by two and at moves on by 2 plus the length.
        const bool decoded = python.output[at] == 1;
        const std::size_t length = static_cast<unsigned char>(python.output[at + 1]);
        std::u16string text;
        for (std::size_t i = 0; i < length; i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(python.output[at + 2 + i]) |
                                          static_cast<unsigned char>(python.output[at + 3 + i]) << 8);
        at += 2 + length;
        // A refusal by Python must match an entry that has no Python units, and a decoding must
        // match the listed units.
        ASSERT_EQ(decoded, difference.python.has_value());
        if (decoded) {
            EXPECT_EQ(hexOf(text), hexOf(*difference.python));
        }
    }
}

// Every case holds both ways: the bytes decode to the units and the units
// encode to the bytes.
TEST(Gb18030, BytesAndUnitsMapOntoEachOther) {
    struct Case {
        const char* what;
        std::u16string_view units;
        std::string_view bytes;
    };
    // Stray bytes become 0xDC00 plus the byte. As 0xDC81 before A shows, a stray byte's surrogate
    // encodes to its four-byte code where its raw byte would join what follows into a character.
    // 0xDCFF is always the raw byte, since 0xFF is never a lead, so its own code decodes as stray
    // bytes. A high surrogate's code that would decode next to a low unit is read as bytes
    // instead, so decoding makes no pair the text did not hold.
    const Case cases[] = {
        {"GBK text with the euro sign", u"日记：今天天气晴，花了€5。",
         "\xC8\xD5\xBC\xC7\xA3\xBA\xBD\xF1\xCC\xEC\xCC\xEC\xC6\xF8\xC7\xE7\xA3\xAC\xBB\xA8\xC1\xCB\x80" "5\xA1\xA3"},
        {"empty", u"", ""},
        {"ASCII with a zero byte", u"a\0b"sv, "a\0b"sv},
        {"CJK extension B", u"\U00020BB7", "\x95\x34\xB2\x35"},
        {"emoji", u"\U0001F600", "\x94\x39\xFC\x36"},
        {"Hangul", u"한국어", "\x83\x36\x84\x33\x82\x37\xF4\x30\x83\x32\xEB\x35"},
        {"bitcoin sign", u"₿", "\x81\x36\xB5\x30"},
        {"first four-byte code", u"\u0080", "\x81\x30\x81\x30"},
        {"last BMP code", u"\uFFFF", "\x84\x31\xA4\x39"},
        {"first supplementary code", u"\U00010000", "\x90\x30\x81\x30"},
        {"last supplementary code", u"\U0010FFFF", "\xE3\x32\x9A\x35"},
        {"lone lead byte at the end", u"a\xDC81", "a\x81"},
        {"lead and a byte that is no trail", u"\xDCB0\x7F", "\xB0\x7F"},
        {"0xFF is never a lead", u"\xDCFF@", "\xFF@"},
        {"0xFE then 0xFF", u"\xDCFE\xDCFF", "\xFE\xFF"},
        {"lead and a digit but no more", u"\xDC81" u"0", "\x81" "0"},
        {"three bytes of a four-byte code", u"\xDC81" u"0\xDC81", "\x81" "0\x81"},
        {"one past U+10FFFF", u"\xDCE3" u"2\xDC9A" u"6", "\xE3" "2\x9A" "6"},
        {"between the BMP and the planes", u"\xDC85" u"0\xDC81" u"0", "\x85" "0\x81" "0"},
        {"after the lone surrogates", u"\xDC84" u"2\xDCF3" u"8", "\x84" "2\xF3" "8"},
        {"lone high surrogate", u"\xD800", "\x84\x31\xA5\x30"},
        {"last lone high surrogate", u"\xDBFF", "\x84\x32\x8D\x33"},
        {"lone low surrogate", u"\xDC00", "\x84\x32\x8D\x34"},
        {"last lone low surrogate", u"\xDFFF", "\x84\x32\xF3\x37"},
        {"lone low before lone high", u"\xDC00\xD800", "\x84\x32\x8D\x34\x84\x31\xA5\x30"},
        {"lone high before a letter", u"\xD800" u"A", "\x84\x31\xA5\x30" "A"},
        {"two lone highs", u"\xD800\xD800", "\x84\x31\xA5\x30\x84\x31\xA5\x30"},
        {"low surrogate of the euro sign's byte", u"\xDC80", "\x84\x32\x9A\x32"},
        {"stray byte's surrogate alone", u"\xDC81", "\x81"},
        {"stray byte's surrogate before a trail", u"\xDC81" u"A", "\x84\x32\x9A\x33" "A"},
        {"stray byte's surrogate before another", u"\xDC81\xDC82", "\x84\x32\x9A\x33\x82"},
        {"stray byte's surrogate completing a four-byte code", u"\xDC81" u"0\xDC81" u"0",
         "\x84\x32\x9A\x33" "0\x81" "0"},
        {"0xFF's surrogate is always the byte", u"\xDCFF" u"A", "\xFF" "A"},
        {"code of 0xFF's surrogate is stray", u"\xDC84" u"2\xDCA6" u"9", "\x84" "2\xA6" "9"},
        {"lone high code before a stray byte", u"\xDC84" u"1\xDCA5" u"0\xDCFF", "\x84" "1\xA5" "0\xFF"},
        {"lone high code before a low code", u"\xDC84" u"1\U000509B8\xDC8D" u"4", "\x84\x31\xA5\x30\x84\x32\x8D\x34"},
        {"stray byte's surrogate before a lone high code", u"\xDC84\xD800", "\x84\x32\x9A\x36\x84\x31\xA5\x30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hexOf(decode(c.bytes)), hexOf(c.units));
        EXPECT_EQ(hexOf(encode(c.units)), hexOf(c.bytes));
    }
}

// A crafted file can chain surrogate codes over its whole length; each
// link's answer waits on the next.
TEST(Gb18030, LongChainsOfSurrogateCodesRoundTrip) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string_view first;
        std::size_t units;
    };
    // At 4 bytes per code the lone highs fill 10,000,000 bytes. The stray chain is 1 + 3 ×
    // 3,500,000 = 10,500,001 bytes, each decoding to one unit, which gives the expected 1 + 3 ×
    // links.
    constexpr std::size_t highCodes = 2'500'000;
    std::string highs;
    for (std::size_t i = 0; i < highCodes; ++i) highs += "\x84\x31\xA5\x30";
    constexpr std::size_t links = 3'500'000;
    std::string strays = "\x84";
    for (std::size_t i = 0; i < links; ++i) strays += "\x32\x9A\x36";
    const Case cases[] = {
        // Each lone high waits on the one after it; the last has nothing after it.
        {"lone highs", highs, u"\xD800\xD800", highCodes},
        // The last high waits on a stray byte, so none of them stands, and
        // the bytes read from the second on as characters of the planes.
        {"lone highs before a stray byte", highs + "\xFF", u"\xDC84" u"1\U000509B7", 2 * highCodes + 3},
        // The code of 0x84's surrogate stands only if 0x84 in place of its last
        // byte would not be stray, and there the same code follows.
        {"codes of 0x84's surrogate", strays, u"\xDC84" u"2\xDC9A" u"6", 1 + 3 * links},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string units = decode(c.bytes);
        // Only the first units are compared by value; the unit count and the exact re-encoding
        // check the rest of the chain.
        EXPECT_EQ(hexOf(std::u16string_view(units).substr(0, c.first.size())), hexOf(c.first));
        EXPECT_EQ(units.size(), c.units);
        EXPECT_TRUE(encode(units) == c.bytes);
    }
}

TEST(Gb18030, CharacterLengthNeverRunsPastTheEnd) {
    struct Case {
        const char* what;
        std::string_view text;
        std::size_t at;
        std::size_t length;
    };
    // These cases fix the rules. Bytes below 0x81, and 0xFF, count as one, and so does a lead with
    // nothing after it. Otherwise a lead takes the next byte, making two. It makes four only when
    // that byte is a digit and a lead and a digit follow, all present.
    const Case cases[] = {
        {"ASCII", "ab", 0, 1},
        {"euro sign", "\x80\x40", 0, 1},
        {"0xFF", "\xFF\x40", 0, 1},
        {"two-byte character", "\xB0\xA1", 0, 2},
        {"two-byte character with an ASCII trail", "\x81\x40", 0, 2},
        {"lead byte at the end", "a\x81", 1, 1},
        {"lead takes any next byte, as Windows walks", "\x81\x7F", 0, 2},
        {"four-byte character at the end", "a\x95\x34\xB2\x35", 1, 4},
        {"four-byte character cut short", "\x95\x34\xB2", 0, 2},
        {"lead and a digit but no more", "\x95\x34", 0, 2},
        {"lead, digit, digit", "\x95\x34\x34\x35", 0, 2},
        {"trail byte at the end", "\xB0\xA1", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(characterLength(c.text, c.at), c.length);
    }
}

}  // namespace

// A save encodes straight from the text area into the file's writes, in
// pieces; its bytes are the whole encoder's, wherever the pieces end.
TEST(Gb18030, EncodingInPiecesGivesTheWholeEncodersBytes) {
    std::u16string everyScalar;
    for (char32_t point = 0; point < 0x110000; ++point)
        if (point < 0xD800 || point > 0xDFFF) everyScalar += unitsOf(point);
    struct Case {
        const char* what;
        std::u16string units;
    };
    const Case cases[] = {
        {"empty", u""},
        {"diary text with CR LF runs", u"今天天气晴\r\n\r\n\r\n花了€5。\r\n"},
        {"surrogate pairs side by side", u"\U0001F600\U00020BB7\U0010FFFF\U00010000"},
        {"four-byte GB18030 of the BMP", u"\u0080한국어₿\uFFFF"},
        {"lone high surrogate at the end", u"日记\xD800"},
        {"lone low surrogate first", u"\xDC00日记"},
        {"pair then a lone low", u"\U0001F600\xDC00"},
        {"stray bytes after text", u"日记\xDC81" u"A\xDCFF"},
        {"stray byte completing a four-byte code", u"\r\n\xDC81" u"0\xDC81" u"0"},
        {"lone high code before a stray byte", u"晴\xDC84" u"1\xDCA5" u"0\xDCFF"},
        {"every scalar value", everyScalar},
    };
    for (const Case& c : cases) {
        const std::string whole = encode(c.units);
        // The small sizes end pieces after almost every character, so characters whose bytes
        // depend on the next unit, such as a stray byte's surrogate, fall on piece ends.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{1} << 16}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            std::string joined;
            std::size_t longest = 0;
            const bool ended = encodeInPieces(
                c.units,
                [&](std::string_view bytes) {
                    joined += bytes;
                    longest = std::max(longest, bytes.size());
                    // An empty piece would make this taker return false, which stops the encode
                    // and fails the ended check, so no empty piece may be handed over.
                    return !bytes.empty();
                },
                piece);
            // With pieces of 1, a four-byte code written whole gives a 4-byte piece, which is
            // exactly the piece + 3 bound.
            EXPECT_TRUE(ended);
            EXPECT_TRUE(joined == whole) << hexOf(std::string_view(joined).substr(0, 64)) << " against "
                                         << hexOf(std::string_view(whole).substr(0, 64));
            // Sized once: a piece outgrows its buffer by one character at most.
            EXPECT_LE(longest, piece + 3);
        }
    }
}

TEST(Gb18030, EncodingInPiecesStopsWhenTheTakerDoes) {
    for (const std::u16string_view units : {u"今天天气晴"sv, u"今天\xDC81天气晴"sv}) {
        int pieces = 0;
        // The taker accepts the first piece and refuses the second, so encodeInPieces must stop
        // after exactly two calls and return false, with or without a stray byte's surrogate in
        // the text.
        EXPECT_FALSE(encodeInPieces(units, [&](std::string_view) { return ++pieces < 2; }, 2));
        EXPECT_EQ(pieces, 2);
    }
}

}  // namespace inkmoss::gb18030
