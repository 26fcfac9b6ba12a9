#include "documents/seal_all.h"

#include "app/file_system.h"
#include "app/files.h"
#include "documents/note_documents.h"
#include "vault/vault.h"

namespace inkmoss {

namespace {

constexpr std::string_view kPlainExtensions[] = {".RJB", ".TXT"};

bool isPlainNote(std::string_view name) {
    for (const std::string_view extension : kPlainExtensions)
        if (hasExtension(name, extension)) return true;
    return false;
}

// An encrypted note whose block is older than the key's current one: its
// text sealed anew, checked before it replaces the note.
SealStep renew(FileSystem& files, const Text& path, std::string_view bytes, const SealTools& tools) {
    if (!tools.underOlderBlock(bytes)) return SealStep::Unchanged;
    const std::optional<std::string> text = tools.open(bytes);
    const std::optional<std::string> sealed = text ? tools.seal(*text) : std::nullopt;
    if (!sealed || tools.open(*sealed) != text || !replaceFile(files, path, *sealed)) return SealStep::Kept;
    return SealStep::Renewed;
}

// Where the encrypted copy of `path` goes: its name with ".rje" for its
// extension, or, when a note already stands there, the first free
// "name (2).rje", "name (3).rje", ... A copy there that already opens to
// `text` is this note's own from a run that stopped before the plain note
// went.
struct Target {
    Text path;
    bool alreadyThere = false;
};

std::optional<Target> targetFor(FileSystem& files, const Text& path, std::string_view text, const SealTools& tools) {
    const Text stem = path.substr(0, path.size() - 4);
    for (int number = 1; number < 100; ++number) {
        const Text candidate = stem + (number == 1 ? Text() : " (" + std::to_string(number) + ")") + ".rje";
        const FileRead existing = files.readFile(candidate);
        if (existing.state == FileRead::State::Missing) return Target{candidate, false};
        if (existing.ok() && tools.open(existing.bytes) == text) return Target{candidate, true};
    }
    return std::nullopt;
}

}  // namespace

SealTools sealTools(const Vault& vault) {
    return {vault.sealer(), vault.opener(), vault.olderBlockTeller()};
}

std::vector<Text> notesToSeal(FileSystem& files, const Text& folder) {
    std::vector<Text> notes;
    for (const FolderEntry& entry : files.listFolder(folder))
        if (!entry.folder && (isPlainNote(entry.name) || hasExtension(entry.name, ".RJE")))
            notes.push_back(folder + "\\" + entry.name);
    return notes;
}

SealStep sealNote(FileSystem& files, const Text& path, const SealTools& tools) {
    const FileRead read = files.readFile(path);
    if (!read.ok()) return read.state == FileRead::State::Missing ? SealStep::Unchanged : SealStep::Kept;
    if (Vault::looksSealed(read.bytes, path) || !isPlainNote(path)) return renew(files, path, read.bytes, tools);

    const NoteText note = noteText(read.bytes);
    // What follows a zero character would not survive the text area, nor
    // the encrypted copy: such a note stays as the user left it.
    if (note.cut) return SealStep::Kept;
    const std::optional<Target> target = targetFor(files, path, note.text, tools);
    if (!target) return SealStep::Kept;
    if (!target->alreadyThere) {
        const std::optional<std::string> sealed = tools.seal(note.text);
        if (!sealed || tools.open(*sealed) != note.text) return SealStep::Kept;
        if (!replaceFile(files, target->path, *sealed)) return SealStep::Kept;
        // What the disk gives back, not what was handed to it, decides
        // whether the plain note may go.
        const FileRead back = files.readFile(target->path);
        if (!back.ok() || tools.open(back.bytes) != note.text) {
            files.removeFile(target->path);
            return SealStep::Kept;
        }
    }
    return files.removeFile(path) ? SealStep::Sealed : SealStep::Kept;
}

}  // namespace inkmoss
