#include "imports/import_writer.h"

#include <algorithm>
#include <vector>

#include "app/dates.h"
#include "app/file_system.h"
#include "documents/note_documents.h"
#include "documents/note_names.h"

namespace inkmoss::imports {

namespace {

// Beside the notes, so a rename puts each in place on the same volume.
constexpr std::string_view kStaging = ".inkmoss-import";
constexpr int kMostOfADay = 10000;
constexpr int kMostStagings = 100;

Text stagingName(int number) { return Text(kStaging) + (number > 1 ? " (" + std::to_string(number) + ")" : ""); }

bool isStagingName(std::string_view name) {
    for (int number = 1; number <= kMostStagings; ++number)
        if (name == stagingName(number)) return true;
    return false;
}

void removeFolderAndFiles(FileSystem& files, const Text& folder) {
    for (const FolderEntry& left : files.listFolder(folder)) files.removeFile(folder + "\\" + left.name);
    files.removeFolder(folder);
}

}  // namespace

NoteWriter::NoteWriter(Text folder, Date undatedDay, Seal seal)
    : folder_(std::move(folder)), undatedDay_(undatedDay), seal_(std::move(seal)) {}

// The writer's folder is its own alone: another copy of the program
// importing into a shared diary folder at the same time makes another.
bool NoteWriter::begin(FileSystem& files) {
    if (!staging_.empty()) return true;
    Text own;
    for (int number = 1; number <= kMostStagings && staging_.empty(); ++number) {
        own = stagingName(number);
        if (files.makeDirectory(folder_ + "\\" + own)) staging_ = folder_ + "\\" + own;
    }
    if (staging_.empty()) return false;
    const std::vector<FolderEntry> listing = files.listFolder(folder_);
    taken_ = pageNamesTaken(listing);
    removeLeftovers(files, listing, own);
    return true;
}

// An import cut short (a crash, a power cut) leaves its folder with notes
// that never took a name; an import run again writes them anew. One that
// changed today may be another copy's import under way, brought by the
// sync service: the day is the file system's, as the writer's own folder,
// just made, has it.
void NoteWriter::removeLeftovers(FileSystem& files, std::span<const FolderEntry> listing, const Text& own) {
    const auto mine = std::find_if(listing.begin(), listing.end(), [&](const FolderEntry& entry) { return entry.name == own; });
    if (mine == listing.end()) return;
    for (const FolderEntry& entry : listing)
        if (entry.folder && entry.name != own && isStagingName(entry.name) && entry.writtenOn < mine->writtenOn)
            removeFolderAndFiles(files, folder_ + "\\" + entry.name);
}

Text NoteWriter::slotPath(std::size_t slot) const { return staging_ + "\\" + std::to_string(slot) + ".inkmoss-new"; }

std::unique_ptr<OutputFile> NoteWriter::stage(FileSystem& files, const ImportedNote& note, std::size_t slot) {
    std::string bytes = noteBytes(note.text, NoteEncoding::Gb18030);
    if (seal_) {
        std::optional<std::string> sealed = seal_(bytes);
        if (!sealed) return nullptr;
        bytes = std::move(*sealed);
    }
    std::unique_ptr<OutputFile> file = files.createFile(slotPath(slot));
    if (file && file->write(bytes)) return file;
    file.reset();
    files.removeFile(slotPath(slot));
    return nullptr;
}

bool NoteWriter::place(FileSystem& files, const ImportedNote& note, std::size_t slot) {
    const Date day = note.date ? note.date : undatedDay_;
    const Text extension = seal_ ? ".rje" : ".rjb";
    for (int page = 1; page <= kMostOfADay; ++page) {
        const Text name = pageName(day, page);
        if (taken_.contains(foldedName(name))) continue;
        // Taken meanwhile by another writer: the next page is tried.
        const FileSystem::Renamed renamed = files.renameToNew(slotPath(slot), folder_ + "\\" + name + extension);
        if (renamed == FileSystem::Renamed::Failed) return false;
        taken_.insert(foldedName(name));
        if (renamed == FileSystem::Renamed::Done) return true;
    }
    return false;
}

int NoteWriter::write(FileSystem& files, std::span<const ImportedNote> notes) {
    if (!begin(files)) return 0;
    // A flush each, back to back, costs the disk less than one after each
    // write, and every note is whole on the disk before any takes a name.
    std::vector<std::unique_ptr<OutputFile>> open;
    for (const ImportedNote& note : notes) {
        std::unique_ptr<OutputFile> file = stage(files, note, open.size());
        if (!file) break;
        open.push_back(std::move(file));
    }
    const std::size_t staged = open.size();
    std::size_t whole = 0;
    while (whole < staged && open[whole]->flush() && open[whole]->close()) ++whole;
    open.clear();
    std::size_t written = 0;
    while (written < whole && place(files, notes[written], written)) ++written;
    for (std::size_t slot = written; slot < staged; ++slot) files.removeFile(slotPath(slot));
    return static_cast<int>(written);
}

void NoteWriter::finish(FileSystem& files) {
    seal_ = nullptr;
    if (staging_.empty()) return;
    removeFolderAndFiles(files, staging_);
    staging_.clear();
}

int writeNotes(FileSystem& files, const Text& folder, std::span<const ImportedNote> notes, Date undatedDay,
               const Seal& seal) {
    NoteWriter writer(folder, undatedDay, seal);
    const int written = writer.write(files, notes);
    writer.finish(files);
    return written;
}

}  // namespace inkmoss::imports
