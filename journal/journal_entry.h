#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app/types.h"

namespace inkmoss {
class Backend;
}

namespace inkmoss::journal {

// What the journal knows of one note document.
struct Entry {
    Text path;  // full, with backslashes
    Text name;  // the file name
    Date date;
    // Its place among the day's notes: `(2)` after the day in its name is
    // the second, no number the first.
    int page = 1;
    // The note's first line that holds something, else the file name; the
    // file name for a note that cannot be read.
    Text title;
    // Characters other than white space; nothing for a note that cannot be read.
    std::optional<int> characters;
    Text text;  // what the note says, for the search; empty when unreadable
    // Whether the file was read yet; a note only listed so far is titled
    // with its name and found by no search.
    bool read = false;
    // Not read yet, but titled and counted as an earlier run found the same
    // file: the title and length stand, the search waits for the read.
    bool remembered = false;
    bool readable = false;
    // Encrypted, and opened with the unlock's key: what it says is kept only
    // while the journal is open.
    bool sealed = false;
    // A sync service's conflict copy: the path of the note it was made of,
    // whose day it is listed under. Empty for any other note.
    Text conflictOf;
    // The file as the folder listed it: a change to either means a new read.
    std::uint64_t size = 0;
    std::int64_t written = 0;
};
using EntryPointer = std::shared_ptr<const Entry>;

// Whether the journal lists a file of this name: the documents the
// program writes (`.rjb`, `.txt`) and encrypted notes (`.rje`), in any case.
bool isNoteName(std::string_view fileName);
bool isEncryptedName(std::string_view fileName);

// The text of an encrypted note with the unlock's key, nothing when it is
// not this unlock's to open; safe on a worker (Vault::opener).
using Opener = std::function<std::optional<Text>(std::string_view bytes)>;

struct OpenedNote {
    Text text;
    bool sealed = false;
};
// What the note at `path` says, nothing when the program cannot open it.
// Every reading of a note by the journal comes through here; an encrypted
// note, known by its header as the editor knows it, opens only through
// `open`.
std::optional<OpenedNote> readNoteText(Backend& backend, const Text& path, const Opener& open);

// The characters of `text` the user wrote: white space (blanks, tabs, line
// breaks, the wide space) does not count.
int countCharacters(std::string_view text);
// The first line of `text` that holds more than white space, without the
// white space around it; empty when none does.
Text firstLine(std::string_view text);

// The entry of a note as the folder lists it, not read yet.
Entry listedEntry(Text path, Text name, Date writtenOn, std::uint64_t size, std::int64_t written);
// The entry with what the note says. Safe on any thread: it asks the
// backend for nothing but the file.
Entry readEntry(Backend& backend, Entry listed, const Opener& open = {});

}  // namespace inkmoss::journal
