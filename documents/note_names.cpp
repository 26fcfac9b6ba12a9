/*
 * Names notes in the diary folder: the first free page name of a day, the newest page of a day, a
 * free numbered name beside a file, and the page names a listing takes. Names are compared after
 * foldedName lowers the ASCII letters only. Pages are matched by stem, so "2026-12-13.TXT" and
 * "2026-12-13.rje" hold the same page. It also appends a time line to a note and asks before a
 * save replaces a file.
 */
#include "documents/note_names.h"

#include <cstdio>
#include <set>
#include <string>

#include "app/backend.h"
#include "app/dates.h"
#include "app/file_system.h"
#include "app/program.h"
#include "app/ui_texts.h"
#include "app/window.h"
#include "documents/diary_folder.h"

namespace inkmoss {

namespace {

// Caps freeNameBeside's tries at " (2)" to " (10000)"; when all are taken it gives an empty name.
constexpr int kMostOfADay = 10000;

// The name without its extension: "2026-12-13.rjb" takes "2026-12-13".
std::string_view stem(std::string_view name) {
    // A name with no dot is its own stem; ".rjb" alone has an empty stem.
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

bool isNoteFileName(std::string_view name) {
    // The extension keeps its dot: "a.b.rjb" gives ".rjb", and a name without a dot gives an empty
    // one, which is no note.
    const std::string_view extension = name.substr(stem(name).size());
    const Text lower = foldedName(extension);
    return lower == ".rjb" || lower == ".txt" || lower == ".rje";
}

}  // namespace

// Windows' names match in either case of the Latin letters.
Text foldedName(std::string_view name) {
    Text lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

Text notesFolder(const Program& program) { return diaryFolder(program.backend(), program.runDirectory()); }

Text freeNoteName(FileSystem& files, const Text& folder, Date day) {
    std::set<Text> taken;
    for (const FolderEntry& entry : files.listFolder(folder)) {
        // Both the whole name and its stem are taken, so a folder "2026-12-13" or a file
        // "2026-12-13.doc" also holds page 1.
        taken.insert(foldedName(entry.name));
        taken.insert(foldedName(stem(entry.name)));
    }
    for (int page = 1;; ++page) {
        Text name = pageName(day, page);
        if (!taken.contains(foldedName(name))) return name;
    }
}

std::optional<Text> newestPageOf(FileSystem& files, const Text& folder, Date day) {
    std::optional<Text> newest;
    int newestPage = 0;
    for (const FolderEntry& entry : files.listFolder(folder)) {
        if (entry.folder || !isNoteFileName(entry.name) || dateInName(entry.name) != day) continue;
        // Only the names the program gives: "2026-12-13 evening.txt" is the
        // user's own document, not a page of the day.
        const int page = pageInName(entry.name);
        // A page no higher than the best so far is skipped, so when one page has two extensions,
        // the first one listed wins.
        if (foldedName(stem(entry.name)) != foldedName(pageName(day, page)) || page <= newestPage) continue;
        newestPage = page;
        newest = folder + "\\" + entry.name;
    }
    return newest;
}

Text withTimeLine(std::string_view text, ClockTime time) {
    char clock[8];
    std::snprintf(clock, sizeof(clock), "%02d:%02d", time.hour, time.minute);
    Text lines(text);
    // "abc" becomes "abc\r\n\r\n" before the time line; an empty text gets the time line alone.
    if (!lines.empty() && !lines.ends_with("\n")) lines += "\r\n";
    if (!lines.empty()) lines += "\r\n";
    return lines + Text(ui::time_mark) + " " + clock + " " + Text(ui::time_mark) + "\r\n";
}

bool mayWriteOver(Window& owner, const Text& target) {
    if (!owner.program().backend().fileExists(target)) return true;
    return owner.ask(ui::replace_question, ui::info_caption, kBoxYesNo | kBoxIconExclamation | kBoxDefaultSecond) ==
           kAnswerYes;
}

std::set<Text> pageNamesTaken(std::span<const FolderEntry> listing) {
    std::set<Text> taken;
    for (const FolderEntry& entry : listing)
        if (!entry.folder && isNoteFileName(entry.name)) taken.insert(foldedName(stem(entry.name)));
    return taken;
}

Text freeNameBeside(FileSystem& files, const Text& path) {
    const std::size_t slash = path.rfind('\\');
    const std::size_t dot = path.rfind('.');
    // A dot inside a folder name is no extension: "C:\a.b\note" gives "C:\a.b\note (2)".
    const std::size_t split = dot == Text::npos || (slash != Text::npos && dot < slash) ? path.size() : dot;
    for (int number = 2; number <= kMostOfADay; ++number) {
        Text name = path.substr(0, split) + " (" + std::to_string(number) + ")" + path.substr(split);
        if (!files.fileExists(name)) return name;
    }
    return {};
}

}  // namespace inkmoss
