#pragma once
// Files made by one build and read back by the other, so the Windows program
// and the native core are held to the same bytes. Each side's suite keeps
// what it made with its own platform in tests/fixtures/ (`<name>-win32.txt`,
// `<name>-native.txt`): it opens the other side's file, and checks that its
// own still holds. Run a suite with INKMOSS_WRITE_FIXTURES=1 in the
// environment to have it write its own file anew instead, and commit it.
//
// A file holds records, one a line: words separated by spaces, the first a
// plain kind, the rest bytes in hexadecimal ("-" for none). A line starting
// with '#' says what made the file.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/crypto_vectors.h"

namespace inkmoss::cross_build {

// The fixtures folder of the source tree (INKMOSS_FIXTURES, set by the
// build). Under Wine a Unix path is read through the Z: drive, whatever the
// current drive is.
inline std::string fixturePath(std::string_view name) {
    std::string folder = INKMOSS_FIXTURES;
#ifdef _WIN32
    if (folder.starts_with('/')) folder = "Z:" + folder;
#endif
    return folder + "/" + std::string(name);
}

inline bool writing() {
    const char* value = std::getenv("INKMOSS_WRITE_FIXTURES");
    return value && std::string_view(value) == "1";
}

struct Record {
    std::string kind;
    std::vector<std::string> fields;  // bytes
};

inline std::string field(std::string_view bytes) { return bytes.empty() ? "-" : vectors::toHex(bytes); }

// The records of the file; none when it cannot be read.
inline std::vector<Record> readRecords(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<Record> records;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.starts_with('#')) continue;
        std::istringstream words(line);
        Record record;
        words >> record.kind;
        for (std::string word; words >> word;) record.fields.push_back(word == "-" ? "" : vectors::fromHex(word));
        records.push_back(std::move(record));
    }
    return records;
}

inline bool writeRecords(const std::string& path, std::string_view madeBy, const std::vector<Record>& records) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "# " << madeBy << '\n';
    for (const Record& record : records) {
        out << record.kind;
        for (const std::string& bytes : record.fields) out << ' ' << field(bytes);
        out << '\n';
    }
    return static_cast<bool>(out.flush());
}

}  // namespace inkmoss::cross_build
