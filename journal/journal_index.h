#pragma once
#include <map>
#include <span>
#include <vector>

#include "journal/journal_entry.h"

namespace inkmoss::journal {

struct Remembered;

// The notes of a folder and its subfolders, newest first: by their day,
// then by their page of the day, then by their last write, then by path.
class Index {
public:
    Index() = default;
    explicit Index(std::vector<EntryPointer> entries);

    std::span<const EntryPointer> entries() const { return entries_; }
    bool operator==(const Index&) const = default;

private:
    std::vector<EntryPointer> entries_;
};

// The notes of `folder` as it lists them now. A note whose size and last
// write are those `previous` read (or remembered) is taken over as it was,
// so a fresh look at ten years of notes reads only what changed; the rest
// wait unread. A plain note `memory` holds with its size and last write is
// titled and counted from there until it is read.
// Safe on a worker thread, as are the two below: they ask the backend only
// for the folder's listing and the files, and share the entries, which
// nobody changes, with the index they were given.
Index listNotesIn(Backend& backend, const Text& folder, const Index& previous,
                  const std::map<Text, Remembered>& memory = {});
// `index` with its first `count` notes that wait read, the newest first:
// those neither titled nor counted before any other. Encrypted notes open
// through `open`.
Index readWaiting(Backend& backend, const Index& index, std::size_t count, const Opener& open = {});
bool allRead(const Index& index);
// Whether every note shows its title and length: read or remembered.
bool allTitled(const Index& index);
// Both: the index of `folder` as it is now, every note read.
Index rescan(Backend& backend, const Text& folder, const Index& previous, const Opener& open = {});
// `index` with what its encrypted notes say forgotten: they wait to be read again.
Index withoutSealedTexts(const Index& index);

}  // namespace inkmoss::journal
