/*
 * Builds the Index of a diary folder and keeps it current without rereading unchanged files. list
 * walks the folder tree. listNotesIn turns what it finds into entries, taking over a previous
 * entry or a remembered title when size and last write match, and markConflictCopies files each
 * conflict copy under its note's day. readWaiting then reads a bounded number of waiting entries
 * per call, and withoutSealedTexts drops what encrypted notes said. Entries are shared and const,
 * so each change makes a new Entry and a new Index.
 */
#include "journal/journal_index.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "app/backend.h"
#include "app/ui_texts.h"
#include "documents/conflict_copies.h"
#include "journal/title_cache.h"

namespace inkmoss::journal {

namespace {

// Deep enough for any folder a person keeps; a cycle the listing did not
// catch ends here.
constexpr int kDeepest = 32;

struct Found {
    Text path;
    FolderEntry file;
    Text original;  // for a conflict copy, its note's path
};

void list(Backend& backend, const Text& folder, int depth, std::vector<Found>& into) {
    // Depth 0 is the diary folder itself, so folders down to 32 levels below it are listed.
    if (depth > kDeepest) return;
    std::vector<FolderEntry> entries = backend.listFolder(folder);
    // Note files of this folder only: a conflict copy is matched against its siblings, and its
    // note's path is built in the same folder.
    std::vector<Text> names;
    for (const FolderEntry& entry : entries)
        if (!entry.folder && isNoteName(entry.name)) names.push_back(entry.name);
    for (FolderEntry& entry : entries) {
        // The merged folder is skipped by ui::merged_folder without its first character, because
        // the import code appends that text whole to the diary folder's path.
        Text path = folder + "\\" + entry.name;
        // Copies already merged are kept, not listed again.
        if (entry.folder && !(depth == 0 && entry.name == ui::merged_folder.substr(1)))
            list(backend, path, depth + 1, into);
        else if (!entry.folder && isNoteName(entry.name)) {
            const std::optional<Text> original = conflictOriginal(entry.name, names);
            into.push_back({std::move(path), std::move(entry), original ? folder + "\\" + *original : Text()});
        }
    }
}

// A conflict copy stands under the day of the note it was made of.
void markConflictCopies(std::vector<EntryPointer>& entries) {
    std::map<Text, Date> days;
    for (const EntryPointer& entry : entries) days.emplace(entry->path, entry->date);
    for (EntryPointer& entry : entries) {
        if (entry->conflictOf.empty()) continue;
        const auto day = days.find(entry->conflictOf);
        if (day == days.end() || day->second == entry->date) continue;
        // Entries are shared with other indexes, so a copy moved to a new day becomes a fresh
        // Entry. A copy whose note is not listed keeps its own day.
        auto moved = std::make_shared<Entry>(*entry);
        moved->date = day->second;
        entry = std::move(moved);
    }
}

bool titled(const Entry& entry) { return entry.read || entry.remembered; }

}  // namespace

Index::Index(std::vector<EntryPointer> entries) : entries_(std::move(entries)) {
    std::ranges::sort(entries_, [](const EntryPointer& a, const EntryPointer& b) {
        return std::tie(b->date, b->page, b->written, a->path) < std::tie(a->date, a->page, a->written, b->path);
    });
}

Index listNotesIn(Backend& backend, const Text& folder, const Index& previous, const Memory& memory) {
    std::map<Text, const EntryPointer*> known;
    // These are pointers into previous's own vector, so previous must stay alive and unchanged
    // until this loop ends.
    for (const EntryPointer& entry : previous.entries()) known.emplace(entry->path, &entry);
    std::vector<Found> found;
    list(backend, folder, 0, found);
    std::vector<EntryPointer> entries;
    entries.reserve(found.size());
    for (Found& file : found) {
        const auto same = known.find(file.path);
        // Taken over only when it was titled and its size, last write and conflict original all
        // match; a merely listed entry is built afresh.
        if (same != known.end() && titled(**same->second) && (*same->second)->size == file.file.size &&
            (*same->second)->written == file.file.written && (*same->second)->conflictOf == file.original) {
            entries.push_back(*same->second);
            continue;
        }
        Entry entry = listedEntry(std::move(file.path), std::move(file.file.name), file.file.writtenOn, file.file.size,
                                  file.file.written);
        entry.conflictOf = std::move(file.original);
        // Encrypted notes are never titled from memory.
        if (const auto old = memory.find(entry.path); old != memory.end() && !isEncryptedName(entry.name) &&
                                                      old->second.size == entry.size && old->second.written == entry.written) {
            entry.title = old->second.title;
            entry.characters = old->second.characters;
            entry.remembered = true;
        }
        entries.push_back(std::make_shared<const Entry>(std::move(entry)));
    }
    // Runs after the loop because a copy's note may come later in found.
    markConflictCopies(entries);
    return Index(std::move(entries));
}

Index readWaiting(Backend& backend, const Index& index, std::size_t count, const Opener& open) {
    std::vector<EntryPointer> entries(index.entries().begin(), index.entries().end());
    // The list and the totals wait for the notes known by name only; the
    // search alone waits for the remembered ones.
    const bool untitledWait = !allTitled(index);
    for (EntryPointer& entry : entries) {
        if (count == 0) break;
        if (entry->read || (untitledWait && entry->remembered)) continue;
        entry = std::make_shared<const Entry>(readEntry(backend, *entry, open));
        --count;
    }
    return Index(std::move(entries));
}

bool allRead(const Index& index) {
    return std::ranges::all_of(index.entries(), [](const EntryPointer& entry) { return entry->read; });
}

bool allTitled(const Index& index) {
    return std::ranges::all_of(index.entries(), [](const EntryPointer& entry) { return titled(*entry); });
}

Index rescan(Backend& backend, const Text& folder, const Index& previous, const Opener& open) {
    const Index listed = listNotesIn(backend, folder, previous);
    return readWaiting(backend, listed, listed.entries().size(), open);
}

Index withoutSealedTexts(const Index& index) {
    std::vector<EntryPointer> entries(index.entries().begin(), index.entries().end());
    for (EntryPointer& entry : entries)
        if (entry->sealed) {
            // Rebuilt as merely listed, keeping path, size, last write and conflict original, so
            // read is false and readWaiting reads it again.
            Entry forgotten = listedEntry(entry->path, entry->name, entry->date, entry->size, entry->written);
            forgotten.conflictOf = entry->conflictOf;
            entry = std::make_shared<const Entry>(std::move(forgotten));
        }
    return Index(std::move(entries));
}

}  // namespace inkmoss::journal
