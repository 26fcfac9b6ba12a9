#pragma once
#include <optional>
#include <set>
#include <span>
#include <string_view>

#include "app/types.h"

namespace inkmoss {

class FileSystem;
struct FolderEntry;
class Program;
class Window;

// Where the notes live: the open and save dialogs start there, and the
// journal lists it.
Text notesFolder(const Program& program);

// The name the save dialog proposes for a new note of `day` in `folder`,
// without folder or extension: the day's first page name (`YYYY-MM-DD`,
// then `YYYY-MM-DD (2)`, ...) that no file there bears, with any extension
// and in any case of letters. Two keys on a second note of the day must not
// land on the first.
Text freeNoteName(FileSystem& files, const Text& folder, Date day);

// The newest page of `day` among the notes directly in `folder`: the one
// of the highest number, whatever its extension; nothing when the day has
// no note yet.
std::optional<Text> newestPageOf(FileSystem& files, const Text& folder, Date day);

// `text` with the time line "— 21:40 —" on a line of its own at its end,
// a blank line before it when the text holds something, and the line after
// it begun, where the user goes on writing.
Text withTimeLine(std::string_view text, ClockTime time);

// Whether a save may write to `target`: at once when nothing is there, else
// the user's "是" to the program's own question, whose default is "否", so
// Enter after Enter never replaces a note.
bool mayWriteOver(Window& owner, const Text& target);

// The page names (`YYYY-MM-DD`, `YYYY-MM-DD (2)`, ...) that the notes of a
// folder's listing take, whatever their extension (plain, text or
// encrypted), as `foldedName` gives them: a note of a day holds its page for
// every kind. A writer of many notes (an import) lists the folder once.
std::set<Text> pageNamesTaken(std::span<const FolderEntry> listing);

// A name as Windows compares it: the Latin letters in either case.
Text foldedName(std::string_view name);

// A name beside `path` that no file has: its name with " (2)", " (3)"...
// before the extension. Empty when none is free.
Text freeNameBeside(FileSystem& files, const Text& path);

}  // namespace inkmoss
