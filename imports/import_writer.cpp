#include "imports/import_writer.h"

#include "app/file_system.h"
#include "app/files.h"
#include "documents/note_documents.h"
#include "documents/note_names.h"

namespace inkmoss::imports {

int writeNotes(FileSystem& files, const Text& folder, std::span<const ImportedNote> notes, Date undatedDay,
               const Seal& seal) {
    int written = 0;
    for (const ImportedNote& note : notes) {
        const Text path = freeNotePath(files, folder, note.date ? note.date : undatedDay, seal ? ".rje" : ".rjb");
        if (path.empty()) return written;
        std::string bytes = noteBytes(note.text, NoteEncoding::Gb18030);
        if (seal) {
            std::optional<std::string> sealed = seal(bytes);
            if (!sealed) return written;
            bytes = std::move(*sealed);
        }
        if (!replaceFile(files, path, bytes)) return written;
        ++written;
    }
    return written;
}

}  // namespace inkmoss::imports
