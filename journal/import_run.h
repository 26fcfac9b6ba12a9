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
    Text folder;
    Date undatedDay;
    imports::Seal seal;  // empty for plain notes
    int undated = 0;
    std::size_t next = 0;
    int written = 0;
    bool stopped = false;  // a note could not be written: the rest are not tried

    bool finished() const { return stopped || next >= notes.size(); }
    // Writes the next batch; safe on a worker.
    void writeBatch(FileSystem& files);
};

}  // namespace inkmoss::journal
