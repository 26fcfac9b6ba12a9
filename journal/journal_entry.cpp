/*
 * Turns a note file into an Entry. listedEntry builds one from the folder listing alone, titled
 * with its file name. readEntry later fills it from readNoteText, which reads the file and passes
 * an encrypted note through the caller's Opener. countCharacters and firstLine walk the text by
 * whole GB18030 characters, taking ASCII blanks and the wide space as white space.
 */
#include "journal/journal_entry.h"

#include "app/backend.h"
#include "text/gb18030.h"
#include "documents/note_documents.h"
#include "app/dates.h"

namespace inkmoss::journal {

namespace {

constexpr std::string_view kWideSpace = "\xA1\xA1";  // U+3000 in GB18030

// Only the ASCII capitals of name are folded, so tail must be given in lower case: "X.RJB" matches
// ".rjb", but a tail of ".RJB" matches nothing.
bool endsWithNoCase(std::string_view name, std::string_view tail) {
    if (name.size() < tail.size()) return false;
    const std::string_view end = name.substr(name.size() - tail.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char c = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
        if (c != tail[i]) return false;
    }
    return true;
}

// A single byte is blank when it is a space, tab, CR or LF. A longer character is blank only as
// the wide space, so every other multi-byte character counts as written.
bool isBlank(std::string_view character) {
    if (character.size() == 1) return character[0] == ' ' || character[0] == '\t' || character[0] == '\r' || character[0] == '\n';
    return character == kWideSpace;
}

}  // namespace

bool isNoteName(std::string_view name) {
    return endsWithNoCase(name, ".rjb") || endsWithNoCase(name, ".txt") || isEncryptedName(name);
}

bool isEncryptedName(std::string_view name) { return endsWithNoCase(name, ".rje"); }

std::optional<OpenedNote> readNoteText(Backend& backend, const Text& path, const Opener& open) {
    const FileRead read = backend.readFile(path);
    if (!read.ok()) return std::nullopt;
    NoteText note = noteText(read.bytes);
    if (!note.sealed) return OpenedNote{std::move(note.text), false};
    // An Opener left empty, or one that declines, gives nothing, just as a file that could not be
    // read does.
    std::optional<Text> text = open ? open(note.text) : std::nullopt;
    if (!text) return std::nullopt;
    return OpenedNote{std::move(*text), true};
}

int countCharacters(std::string_view text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = gb18030::characterLength(text, i);
        if (!isBlank(text.substr(i, length))) ++count;
        i += length;
    }
    return count;
}

Text firstLine(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        // Trimmed by whole characters: a trail byte may look like a blank.
        std::size_t first = std::string_view::npos, last = start;
        for (std::size_t i = start; i < end;) {
            // Measured within the line only, so a character is never taken to run past the line
            // break.
            const std::size_t length = gb18030::characterLength(text.substr(0, end), i);
            if (!isBlank(text.substr(i, length))) {
                if (first == std::string_view::npos) first = i;
                last = i + length;
            }
            i += length;
        }
        if (first != std::string_view::npos) return Text(text.substr(first, last - first));
        // Steps past one break byte. With CR LF the LF starts an empty line, which holds no
        // character and is passed over.
        start = end + 1;
    }
    return {};
}

Entry listedEntry(Text path, Text name, Date writtenOn, std::uint64_t size, std::int64_t written) {
    Entry entry{.path = std::move(path), .name = std::move(name), .size = size, .written = written};
    entry.date = dateInName(entry.name).value_or(writtenOn);
    entry.page = pageInName(entry.name);
    entry.title = entry.name;
    return entry;
}

Entry readEntry(Backend& backend, Entry entry, const Opener& open) {
    // Title and count are cleared first, so a read that fails now drops any remembered values and
    // the title falls back to the file name.
    entry.read = true;
    entry.remembered = false;
    entry.title.clear();
    entry.characters.reset();
    if (std::optional<OpenedNote> note = readNoteText(backend, entry.path, open)) {
        entry.readable = true;
        entry.sealed = note->sealed;
        entry.characters = countCharacters(note->text);
        entry.title = firstLine(note->text);
        entry.text = std::move(note->text);
    }
    if (entry.title.empty()) entry.title = entry.name;
    return entry;
}

}  // namespace inkmoss::journal
