#pragma once
#include <span>
#include <vector>

#include "journal/journal_entry.h"

namespace inkmoss::journal {

// The notes of a folder and its subfolders, newest first: by their day,
// then by their last write, then by path.
class Index {
public:
    Index() = default;
    explicit Index(std::vector<EntryPointer> entries);

    std::span<const EntryPointer> entries() const { return entries_; }
    bool operator==(const Index&) const = default;

private:
    std::vector<EntryPointer> entries_;
};

// The index of `folder` as it is now. A note whose size and last write are
// those `previous` knows is taken over unread, so a fresh look at ten years
// of notes reads only what changed. Safe on a worker thread: it asks the
// backend only for the folder's listing and the files, and shares the
// unchanged entries, which nobody changes, with `previous`.
Index rescan(Backend& backend, const Text& folder, const Index& previous);

}  // namespace inkmoss::journal
