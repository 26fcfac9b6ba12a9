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

// The name a save writes the page to: as typed when it ends in ".html" or
// ".htm" in any case, else with ".html" appended.
Text withPageExtension(std::string_view name);

}  // namespace inkmoss::journal
