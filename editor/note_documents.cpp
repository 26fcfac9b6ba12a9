#include "editor/note_documents.h"

#include <algorithm>

#include "app/backend.h"
#include "app/control.h"
#include "app/files.h"
#include "app/gb18030.h"
#include "app/unicode.h"
#include "vault/vault.h"

namespace inkmoss {

bool hasExtension(std::string_view name, std::string_view extension) {
    const std::size_t tailAt = name.size() - std::min<std::size_t>(name.size(), 4);
    Text tail(name.substr(tailAt));
    // The walk starts at the name's beginning: the last four bytes may begin
    // inside a character, whose bytes are no letters.
    for (std::size_t i = 0; i < name.size(); i += gb18030::characterLength(name, i)) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (i >= tailAt && byte >= 'a' && byte <= 'z') tail[i - tailAt] = static_cast<char>(byte - 'a' + 'A');
    }
    return tail == extension;
}

Text withExtension(std::string_view name, std::string_view extension) {
    Text target(name);
    if (!name.empty() && !hasExtension(name, extension)) target += extension;
    return target;
}

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

// Decoded text ends at its first zero character, as the text area would end it.
NoteText fromUnits(std::u16string_view units) {
    const std::size_t zero = units.find(u'\0');
    return {gb18030::encode(units.substr(0, zero)), zero != units.npos};
}

}  // namespace

NoteText noteText(std::string_view bytes) {
    if (Vault::isSealed(bytes)) return {Text(bytes), false, true};
    // The zero bytes of UTF-16 are part of its characters, not their end.
    if (bytes.starts_with(kUtf16LittleMark) || bytes.starts_with(kUtf16BigMark)) {
        return fromUnits(unicode::fromUtf16(bytes.substr(2), bytes.starts_with(kUtf16BigMark)));
    }
    if (bytes.starts_with(kUtf8Mark)) {
        return fromUnits(unicode::fromUtf8(bytes.substr(kUtf8Mark.size())));
    }
    const std::size_t zero = bytes.find('\0');
    return {Text(bytes.substr(0, zero)), zero != bytes.npos};
}

std::optional<NoteText> readNote(Backend& backend, const Text& path) {
    const FileRead read = backend.readFile(path);
    if (!read.ok()) return std::nullopt;
    return noteText(read.bytes);
}

bool storeNote(Backend& backend, const Text& path, const Control& edit) {
    return replaceFile(backend, path, edit.text());
}

bool storeSealedNote(Backend& backend, const Text& path, const Control& edit, const Vault& vault) {
    std::string plain = edit.text();
    const std::optional<std::string> sealed = vault.seal(plain);
    vault.crypto().wipe(plain);
    return sealed && replaceFile(backend, path, *sealed);
}

}  // namespace inkmoss
