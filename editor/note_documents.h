#pragma once
#include <optional>
#include <string_view>

#include "app/types.h"

namespace inkmoss {

class Backend;
class Control;

// The name a save writes to: `name` as it is when its last four bytes, raised
// to upper case, are `extension`, else `name` with `extension` appended. The
// raise leaves double-byte characters whole: a byte of 0x80 or more and the
// byte after it stay as they are.
Text withExtension(std::string_view name, std::string_view extension);

// A note document's text: its bytes up to the first zero byte, unconverted.
std::string_view noteText(std::string_view bytes);

// The text of the document at `path`; nothing when it cannot be read.
std::optional<Text> readNote(Backend& backend, const Text& path);
// Writes the edit box's text to `path` exactly, safely (files.h).
bool storeNote(Backend& backend, const Text& path, const Control& edit);

}  // namespace inkmoss
