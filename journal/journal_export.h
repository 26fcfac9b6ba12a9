#pragma once
#include <span>
#include <string>
#include <string_view>

#include "journal/journal_entry.h"

namespace inkmoss::journal {

// One HTML page of the notes, oldest first whatever order they come in:
// UTF-8 with its `meta charset`, a section per note under its date and
// title, the text escaped and its line breaks and spaces kept. A note that
// cannot be read says so under its heading; an encrypted one says that it
// is, under its file name.
std::string exportPage(std::span<const EntryPointer> notes);

// The notes as jrnl exports its own, oldest first: UTF-8 JSON with an entry
// per note, its first line the title and the rest the body, LF line ends.
// An encrypted note gives its file name and "（加密日记，正文不导出）", as
// on the page; jrnl wants a time, and a note has none: "00:00".
std::string exportJrnl(std::span<const EntryPointer> notes);
// Whether the export dialog asked for jrnl's JSON: its second type (1-based),
// or a name ending in ".json".
bool wantsJrnl(std::string_view name, int filter);
Text withJrnlExtension(std::string_view name);

// The name a save writes the page to: as typed when it ends in ".html" or
// ".htm" in any case, else with ".html" appended.
Text withPageExtension(std::string_view name);

}  // namespace inkmoss::journal
