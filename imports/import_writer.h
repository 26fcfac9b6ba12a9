#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/types.h"
#include "imports/diary_import.h"

namespace inkmoss {
class FileSystem;
}

namespace inkmoss::imports {

// Turns a note's bytes into the encrypted document; nothing when it cannot.
using Seal = std::function<std::optional<std::string>(std::string_view bytes)>;

// Writes each note as a new note of its day in `folder` (`undatedDay` for
// one without), safely and under a free name, so no note is ever replaced:
// plain GB18030 `.rjb`, or `.rje` sealed by `seal` when one is given. Stops
// at the first note that cannot be written. Returns how many were written.
// Safe on a worker: it asks for nothing but files and the seal.
int writeNotes(FileSystem& files, const Text& folder, std::span<const ImportedNote> notes, Date undatedDay,
               const Seal& seal);

}  // namespace inkmoss::imports
