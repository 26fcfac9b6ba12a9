// The program's own INI reader against the platform's profile functions, on
// files written by hand.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "app/profile.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

// One hand-written case: the file's exact bytes, and the section and key asked of it. `name`
// labels the case in failure output and in the generated test name.
struct ReadCase {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
};

// GoogleTest prints a failing parameter through this, so a failure shows the case's name rather
// than the raw file bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// Each case is read by both readers and the two results must match. The last value is 10300 bytes,
// past the 10240-unit buffer of platformRead, so the platform's answer is cut to that buffer and
// the core must cut it the same way.
const ReadCase kReadCases[] = {
    {"plain", "[ZH]\r\nMM=pw\r\n", "ZH", "MM"},
    {"names in other case", "[zh]\r\nmM=pw\r\n", "Zh", "Mm"},
    {"blanks around the value", "[ZH]\r\nMM=  pw \t\r\n", "ZH", "MM"},
    {"blanks around names", "[ ZH ]\r\n  MM  =pw\r\n", "ZH", "MM"},
    {"double quotes", "[ZH]\r\nMM=\"pw\"\r\n", "ZH", "MM"},
    {"single quotes", "[ZH]\r\nMM='pw'\r\n", "ZH", "MM"},
    {"blanks inside quotes", "[ZH]\r\nMM=\" pw \"\r\n", "ZH", "MM"},
    {"mismatched quotes", "[ZH]\r\nMM=\"pw'\r\n", "ZH", "MM"},
    {"a lone quote", "[ZH]\r\nMM=\"\r\n", "ZH", "MM"},
    {"an empty value", "[ZH]\r\nMM=\r\n", "ZH", "MM"},
    {"only blanks", "[ZH]\r\nMM=   \r\n", "ZH", "MM"},
    {"an equals sign in the value", "[ZH]\r\nMM=a=b\r\n", "ZH", "MM"},
    {"double-byte value", "[ZH]\r\nMM=\xD5\xC5\xC8\xFD\r\n", "ZH", "MM"},
    {"missing key", "[ZH]\r\nYHM=x\r\n", "ZH", "MM"},
    {"missing section", "[IMYHM]\r\nMM=x\r\n", "ZH", "MM"},
    {"key before any section", "MM=early\r\n[ZH]\r\nMM=late\r\n", "ZH", "MM"},
    {"first of two keys", "[ZH]\r\nMM=first\r\nMM=second\r\n", "ZH", "MM"},
    {"key only in a second section of the name", "[ZH]\r\nA=1\r\n[ZH]\r\nMM=second\r\n", "ZH", "MM"},
    {"line feeds alone", "[ZH]\nMM=pw\n", "ZH", "MM"},
    {"no line break at the end", "[ZH]\r\nMM=pw", "ZH", "MM"},
    {"text after the section header", "[ZH] note\r\nMM=pw\r\n", "ZH", "MM"},
    {"a value past the buffer", "[ZH]\r\nMM=" + std::string(10300, 'v') + "\r\n", "ZH", "MM"},
};

// The file's text as UTF-16 with its byte-order mark: the platform reads
// that the same under every ANSI code page, where it would read the core's
// own bytes by the code page.
std::string unicodeFile(const Text& file) {
    // The mark is little-endian. Each UTF-16 unit is written low byte first, so L'\x4E2D' becomes
    // 0x2D then 0x4E. A character outside the BMP arrives as two surrogate units, each written the
    // same way.
    std::string bytes = "\xFF\xFE";
    for (const wchar_t unit : wide(file)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

class ProfileWin32 : public ::testing::TestWithParam<ReadCase> {
protected:
    ProfileWin32() {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(static_cast<DWORD>(std::size(temp)), temp);
        // A file of its own per case: the platform keeps profiles it has read.
        path_ = narrow(temp) + "inkmoss-" + std::to_string(GetCurrentProcessId()) + "-" + GetParam().name + ".ini";
    }
    ~ProfileWin32() override { DeleteFileW(wide(path_).c_str()); }

    Text platformRead(const Text& file, const char* section, const char* key) const {
        // The file is rewritten on every read, so each call sees only the case's bytes.
        writeFile(path_, unicodeFile(file));
        // GetPrivateProfileStringW returns how many characters it copied, so the resize keeps only
        // the value. The empty default makes a missing section or key read as empty text.
        std::wstring value(10240, L'\0');
        value.resize(GetPrivateProfileStringW(wide(section).c_str(), wide(key).c_str(), L"", value.data(),
                                              static_cast<DWORD>(value.size()), wide(path_).c_str()));
        return narrow(value);
    }

private:
    Text path_;
};

TEST_P(ProfileWin32, ReadsAsThePlatformDoes) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(profileRead(c.file, c.section, c.key), platformRead(c.file, c.section, c.key));
}

INSTANTIATE_TEST_SUITE_P(HandWritten, ProfileWin32, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes '_': "a lone quote" gives "a_lone_quote".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace inkmoss
