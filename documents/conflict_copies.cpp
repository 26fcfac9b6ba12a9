#include "documents/conflict_copies.h"

#include <algorithm>

#include "app/backend.h"
#include "app/files.h"
#include "app/ui_texts.h"
#include "documents/disk_state.h"
#include "documents/note_documents.h"
#include "documents/note_names.h"
#include "vault/vault.h"

namespace inkmoss {

namespace {

std::string_view extensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// What a service adds between the note's name and its extension.
bool isServiceAddition(std::string_view added) {
    if (added.find("\xB3\xE5\xCD\xBB") != std::string_view::npos) return true;  // 冲突, as GB18030 spells it
    if (added.starts_with(" (") && added.ends_with(")") && added.find("conflicted copy") != std::string_view::npos)
        return true;
    if (added.starts_with(".sync-conflict-")) return true;
    // OneDrive adds the computer's name as the system gives it: at most 15
    // characters, upper case, no blank or dot. A name of the writer's own
    // ("-without-mark", the "-13" of a date) has lower case or digits only.
    if (added.size() < 2 || added.size() > 16 || added.front() != '-') return false;
    const std::string_view computer = added.substr(1);
    const bool plain = std::ranges::none_of(computer, [](char c) { return (c >= 'a' && c <= 'z') || c == ' ' || c == '.'; });
    return plain && std::ranges::any_of(computer, [](char c) { return !(c >= '0' && c <= '9') && c != '-'; });
}

std::optional<Text> noteTextOf(Backend& backend, const Text& path, const Vault& vault, bool& sealed,
                               NoteEncoding& encoding, CopyMerge& problem) {
    const FileRead read = backend.readFile(path);
    if (!read.ok()) {
        problem = CopyMerge::Unreadable;
        return std::nullopt;
    }
    NoteText note = noteText(read.bytes);
    sealed = note.sealed;
    encoding = note.encoding;
    if (!note.sealed) return std::move(note.text);
    Vault::Opened opened = vault.open(note.text);
    if (opened.outcome != Vault::Opened::Outcome::Text) {
        problem = CopyMerge::Closed;
        return std::nullopt;
    }
    return std::move(opened.text);
}

}  // namespace

std::optional<Text> conflictOriginal(std::string_view copyName, std::span<const Text> namesInFolder) {
    const std::string_view extension = extensionOf(copyName);
    const std::string_view copyStem = copyName.substr(0, copyName.size() - extension.size());
    std::optional<Text> best;
    for (const Text& name : namesInFolder) {
        if (name == copyName || extensionOf(name) != extension) continue;
        const std::string_view stem = std::string_view(name).substr(0, name.size() - extension.size());
        if (stem.empty() || !copyStem.starts_with(stem) || !isServiceAddition(copyStem.substr(stem.size()))) continue;
        // The longest name that fits: "a-b" before "a" for "a-b-PC".
        if (!best || name.size() > best->size()) best = name;
    }
    return best;
}

CopyMerge mergeConflictCopy(Backend& backend, const Text& copyPath, const Text& notePath, const Vault& vault,
                            const Text& movedTo) {
    CopyMerge problem = CopyMerge::Merged;
    bool sealed = false, copySealed = false;
    NoteEncoding encoding = NoteEncoding::Gb18030, copyEncoding = NoteEncoding::Gb18030;
    const std::optional<Text> ours = noteTextOf(backend, notePath, vault, sealed, encoding, problem);
    if (!ours) return problem;
    const std::optional<Text> theirs = noteTextOf(backend, copyPath, vault, copySealed, copyEncoding, problem);
    if (!theirs) return problem;
    const Text merged = mergedText(*ours, *theirs);
    std::optional<std::string> bytes = sealed ? vault.seal(merged) : std::optional<std::string>(noteBytes(merged, encoding));
    if (!bytes || !replaceFile(backend, notePath, *bytes)) return CopyMerge::NotWritten;
    backend.makeDirectory(movedTo);
    const std::size_t slash = copyPath.rfind('\\');
    Text target = movedTo + "\\" + copyPath.substr(slash + 1);
    if (backend.fileExists(target)) target = freeNameBeside(backend, target);
    if (target.empty() || !backend.moveOver(copyPath, target)) return CopyMerge::NotMoved;
    return CopyMerge::Merged;
}

}  // namespace inkmoss
