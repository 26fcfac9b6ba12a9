#include "documents/note_documents.h"

#include <algorithm>
#include <array>

#include "app/backend.h"
#include "app/control.h"
#include "app/files.h"
#include "text/gb18030.h"
#include "text/unicode.h"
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

constexpr std::array<std::string_view, 5> kEncodingNames{"GB18030", "UTF-8", "UTF-8 BOM", "UTF-16 LE", "UTF-16 BE"};

// Decoded text ends at its first zero character, as the text area would end it.
NoteText fromUnits(std::u16string_view units, NoteEncoding encoding) {
    const std::size_t zero = units.find(u'\0');
    return {.text = gb18030::encode(units.substr(0, zero)), .cut = zero != units.npos, .encoding = encoding};
}

// Plain ASCII reads the same either way and stays GB18030. Real GBK text
// is practically never well-formed UTF-8: its lead bytes would have to be
// followed by exactly the right number of bytes from 0x80 to 0xBF, again
// and again; the short texts where that happens are in the tests.
bool isUtf8WithoutMark(std::string_view bytes) {
    const bool beyondAscii = std::ranges::any_of(bytes, [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
    return beyondAscii && unicode::isWellFormedUtf8(bytes);
}

}  // namespace

std::string_view encodingName(NoteEncoding encoding) { return kEncodingNames[static_cast<std::size_t>(encoding)]; }

NoteEncoding encodingNamed(std::string_view name) {
    const auto found = std::ranges::find(kEncodingNames, name);
    return found == kEncodingNames.end() ? NoteEncoding::Gb18030
                                         : static_cast<NoteEncoding>(found - kEncodingNames.begin());
}

NoteText noteText(std::string_view bytes) {
    if (Vault::isSealed(bytes)) return {.text = Text(bytes), .sealed = true};
    // The zero bytes of UTF-16 are part of its characters, not their end.
    if (bytes.starts_with(kUtf16LittleMark) || bytes.starts_with(kUtf16BigMark)) {
        const bool big = bytes.starts_with(kUtf16BigMark);
        return fromUnits(unicode::fromUtf16(bytes.substr(2), big), big ? NoteEncoding::Utf16Big : NoteEncoding::Utf16Little);
    }
    if (bytes.starts_with(kUtf8Mark)) return fromUnits(unicode::fromUtf8(bytes.substr(kUtf8Mark.size())), NoteEncoding::Utf8Mark);
    if (isUtf8WithoutMark(bytes)) return fromUnits(unicode::fromUtf8(bytes), NoteEncoding::Utf8);
    const std::size_t zero = bytes.find('\0');
    return {.text = Text(bytes.substr(0, zero)), .cut = zero != bytes.npos};
}

std::string noteBytes(std::string_view text, NoteEncoding encoding) {
    switch (encoding) {
    case NoteEncoding::Utf8:
        return unicode::toUtf8(gb18030::decode(text));
    case NoteEncoding::Utf8Mark:
        return Text(kUtf8Mark) + unicode::toUtf8(gb18030::decode(text));
    case NoteEncoding::Utf16Little:
        return Text(kUtf16LittleMark) + unicode::toUtf16(gb18030::decode(text), false);
    case NoteEncoding::Utf16Big:
        return Text(kUtf16BigMark) + unicode::toUtf16(gb18030::decode(text), true);
    case NoteEncoding::Gb18030:
        break;
    }
    return Text(text);
}

namespace {

// Pieces of this many bytes or units stay in memory the heap already has,
// and are few enough writes for a long note.
constexpr std::size_t kPiece = std::size_t{1} << 18;

// UTF-8 and UTF-16 spell each unit, or each pair, by itself: cut between
// pairs, the pieces' bytes are the whole's.
bool unitsInPieces(std::u16string_view units, const std::function<bool(std::string_view)>& take,
                   const std::function<std::string(std::u16string_view)>& spell) {
    for (std::size_t at = 0; at < units.size();) {
        std::size_t end = std::min(units.size(), at + kPiece);
        if (end < units.size() && units[end - 1] >= 0xD800 && units[end - 1] <= 0xDBFF) --end;
        if (!take(spell(units.substr(at, end - at)))) return false;
        at = end;
    }
    return true;
}

}  // namespace

bool noteBytesInPieces(std::u16string_view units, NoteEncoding encoding,
                       const std::function<bool(std::string_view)>& take) {
    switch (encoding) {
    case NoteEncoding::Utf8Mark:
        if (!take(kUtf8Mark)) return false;
        [[fallthrough]];
    case NoteEncoding::Utf8:
        return unitsInPieces(units, take, [](std::u16string_view piece) { return unicode::toUtf8(piece); });
    case NoteEncoding::Utf16Little:
    case NoteEncoding::Utf16Big: {
        const bool big = encoding == NoteEncoding::Utf16Big;
        return take(big ? kUtf16BigMark : kUtf16LittleMark) &&
               unitsInPieces(units, take, [big](std::u16string_view piece) { return unicode::toUtf16(piece, big); });
    }
    case NoteEncoding::Gb18030:
        break;
    }
    return gb18030::encodeInPieces(units, take, kPiece);
}

bool damagedSealed(std::string_view bytes, std::string_view name) {
    return !Vault::isSealed(bytes) && Vault::looksSealed(bytes, name);
}

std::optional<NoteText> readNote(Backend& backend, const Text& path, DiskState* seen) {
    const std::optional<FileStamp> before = seen ? backend.stampOf(path) : std::nullopt;
    const FileRead read = backend.readFile(path);
    if (!read.ok()) return std::nullopt;
    if (seen) *seen = readState(backend, path, read.bytes, before);
    if (damagedSealed(read.bytes, path)) return NoteText{.damaged = true};
    return noteText(read.bytes);
}

bool storeNote(Backend& backend, const Text& path, const Control& edit, NoteEncoding encoding, DiskState* written) {
    // From the text area's UTF-16 straight into the file's writes, taken in
    // for the file's state on the way: a long note is never held whole a
    // second time.
    PiecesSeen seen;
    const bool stored = replaceFile(backend, path, [&](const FileWrite& write) {
        return edit.withTextUnits([&](std::u16string_view units) {
            return noteBytesInPieces(units, encoding, [&](std::string_view piece) {
                seen.add(piece);
                return write(piece);
            });
        });
    });
    if (!stored) return false;
    if (written) *written = writtenState(backend, path, seen.state());
    return true;
}

bool storeSealedNote(Backend& backend, const Text& path, const Control& edit, const Vault& vault, DiskState* written) {
    std::string plain = edit.text();
    PiecesSeen seen;
    const bool stored = replaceFile(backend, path, [&](const FileWrite& write) {
        return vault.seal(plain, [&](std::string_view piece) {
            seen.add(piece);
            return write(piece);
        });
    });
    vault.crypto().wipe(plain);
    if (!stored) return false;
    if (written) *written = writtenState(backend, path, seen.state());
    return true;
}

}  // namespace inkmoss
