#pragma once
#include <functional>
#include <optional>
#include <string_view>

#include "app/types.h"
#include "documents/disk_state.h"

namespace inkmoss {

class Backend;
class Control;
class Vault;

// An encrypted note: the save dialog's third type (0-based), and the
// extension a save appends.
inline constexpr int kSealedFilter = 2;
inline constexpr std::string_view kSealedExtension = ".RJE";

// The name a save writes to: `name` as it is when its last four bytes, raised
// to upper case, are `extension`, else `name` with `extension` appended. The
// raise touches only single-byte letters: the bytes of two- and four-byte
// characters stay as they are.
Text withExtension(std::string_view name, std::string_view extension);
// Whether `name` ends in `extension` by the same rule.
bool hasExtension(std::string_view name, std::string_view extension);

// How a document spells its text. A note is saved back the way it was
// opened, byte-order mark and all, so a document shared with another editor
// stays readable in both; a new note is the diary's own GB18030.
enum class NoteEncoding { Gb18030, Utf8, Utf8Mark, Utf16Little, Utf16Big };
// What the main window keeps of it; any other text names GB18030.
std::string_view encodingName(NoteEncoding encoding);
NoteEncoding encodingNamed(std::string_view name);

// A note document's text. A document that starts with a UTF-8 or UTF-16
// byte-order mark holds the text that encoding gives, and so does one whose
// bytes are all well-formed UTF-8 with at least one character past ASCII,
// as editors save UTF-8 without a mark; any other document is GB18030 (GBK)
// bytes, taken unconverted. Either way the text ends at the first zero
// character, as the text area would end it. An encrypted note, known by its
// header whatever its name, is kept whole for the vault.
struct NoteText {
    Text text;
    bool cut = false;  // something stood after a zero character and was left out
    bool sealed = false;  // `text` is the encrypted document
    bool damaged = false;  // meant to be encrypted, but no encrypted document: refused
    NoteEncoding encoding = NoteEncoding::Gb18030;
};
NoteText noteText(std::string_view bytes);
// The document that holds `text` in `encoding`: what noteText reads back.
std::string noteBytes(std::string_view text, NoteEncoding encoding);
// The same document for the UTF-16 of the text, handed to `take` in pieces
// as it is made; false as soon as `take` says so.
bool noteBytesInPieces(std::u16string_view units, NoteEncoding encoding,
                       const std::function<bool(std::string_view)>& take);

// Whether a document that is no encrypted document was meant to be one: it
// is named so, or begins within one byte of the mark. Shown as text, its
// bytes would be cut at the first zero and a save would replace what may
// still be mended.
bool damagedSealed(std::string_view bytes, std::string_view name);

// The text of the document at `path`; nothing when it cannot be read. A
// damaged encrypted document comes back `damaged`, without its text.
// `seen`, when given, gets what the file held.
std::optional<NoteText> readNote(Backend& backend, const Text& path, DiskState* seen = nullptr);
// Writes the edit box's text to `path` in `encoding`, safely (files.h);
// `written`, when given, gets what the file now holds.
bool storeNote(Backend& backend, const Text& path, const Control& edit, NoteEncoding encoding,
               DiskState* written = nullptr);
// The same, encrypted with the key of this unlock.
bool storeSealedNote(Backend& backend, const Text& path, const Control& edit, const Vault& vault,
                     DiskState* written = nullptr);

}  // namespace inkmoss
