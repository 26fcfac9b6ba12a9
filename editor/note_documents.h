#pragma once
#include <string_view>

#include "app/types.h"

namespace inkmoss {

class Backend;
class Control;

// The name a save writes to: `name` as it is when its last four bytes, raised
// to upper case, are `extension`, else `name` with `extension` appended. The
// raise touches only single-byte letters: the bytes of two- and four-byte
// characters stay as they are.
Text withExtension(std::string_view name, std::string_view extension);

// A note document's text. A document that starts with a UTF-8 or UTF-16
// byte-order mark holds the text that encoding gives; any other document is
// GB18030 (GBK) bytes, taken unconverted. Either way the text ends at the
// first zero character, as the text area would end it.
struct NoteText {
    Text text;
    bool cut = false;  // something stood after a zero character and was left out
};
NoteText noteText(std::string_view bytes);

enum class Loaded { Whole, Cut, Unreadable };
// Puts the document at `path` into the edit box; the box stays untouched
// when it cannot be read.
Loaded loadNote(Backend& backend, const Text& path, Control& edit);
// Writes the edit box's text to `path` exactly, safely (files.h).
bool storeNote(Backend& backend, const Text& path, const Control& edit);

}  // namespace inkmoss
