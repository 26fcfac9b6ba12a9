#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "app/types.h"
#include "imports/diary_import.h"

namespace inkmoss {
class FileSystem;
class OutputFile;
struct FolderEntry;
}

namespace inkmoss::imports {

// Turns a note's bytes into the encrypted document; nothing when it cannot.
using Seal = std::function<std::optional<std::string>(std::string_view bytes)>;

// Writes an import's notes as new notes of their days in `folder`
// (`undatedDay` for one without), a batch at a time: plain GB18030 `.rjb`,
// or `.rje` sealed by `seal` when one is given. Each note is first written
// whole into a folder of the writer's own beside them, the batch is
// flushed together, and only then does each take the first free page name
// of its day, by a rename that never replaces: no note is ever overwritten,
// and a run cut short leaves no half note under a note's name. The folder
// is listed once, at the first batch; after that the disk is asked only
// for the names written, as a folder of thousands of notes answers a name
// it lacks slowly.
class NoteWriter {
public:
    NoteWriter(Text folder, Date undatedDay, Seal seal);

    // Writes `notes` in order, stopping at the first that cannot be
    // written; returns how many were. Safe on a worker: it asks for nothing
    // but files and the seal.
    int write(FileSystem& files, std::span<const ImportedNote> notes);
    // Removes the writer's own folder, the notes staying, and lets the seal
    // (and the key it holds) go.
    void finish(FileSystem& files);
    bool sealed() const { return seal_ != nullptr; }

private:
    bool begin(FileSystem& files);
    void removeLeftovers(FileSystem& files, std::span<const FolderEntry> listing, const Text& own);
    Text slotPath(std::size_t slot) const;
    // The note's bytes whole under `slot`, open for the flush.
    std::unique_ptr<OutputFile> stage(FileSystem& files, const ImportedNote& note, std::size_t slot);
    bool place(FileSystem& files, const ImportedNote& note, std::size_t slot);

    Text folder_;
    Date undatedDay_;
    Seal seal_;
    Text staging_;  // empty until the first batch has made it
    std::set<Text> taken_;
};

// All of `notes` through one writer, as one batch.
int writeNotes(FileSystem& files, const Text& folder, std::span<const ImportedNote> notes, Date undatedDay,
               const Seal& seal);

}  // namespace inkmoss::imports
