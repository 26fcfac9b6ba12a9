#pragma once
#include <cstddef>
#include <vector>

#include "app/types.h"
#include "imports/import_writer.h"

namespace inkmoss {
class FileSystem;
}

namespace inkmoss::journal {

// An import between the reading of the export and its last note: the
// notes are written a batch at a time on a worker, and the progress bar
// follows each batch.
struct ImportRun {
    std::vector<imports::ImportedNote> notes;
    imports::NoteWriter writer;
    Date undatedDay;
    int undated = 0;
    std::size_t next = 0;
    int written = 0;
    bool stopped = false;  // a note could not be written: the rest are not tried

    bool finished() const { return stopped || next >= notes.size(); }
    bool sealed() const { return writer.sealed(); }
    // No batch after the one written: the writer's folder and its seal go.
    // Between batches only.
    void stop(FileSystem& files);
    // Writes the next batch, and after the last puts the writer's own
    // folder away; safe on a worker.
    void writeBatch(FileSystem& files);
};

}  // namespace inkmoss::journal
