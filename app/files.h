#pragma once
#include <functional>
#include <string_view>

#include "app/types.h"

namespace inkmoss {

class FileSystem;

// Where a replace keeps its new bytes until they are complete: one fixed name
// beside the target, so a write cut short by a crash leaves at most one
// stray file, which the next write of the same target takes over.
Text temporaryFor(const Text& path);

// Writes `bytes` to a temporary file beside `path`, checking every write,
// flushes it and only then renames it over `path`. On any failure the old
// file is untouched, the temporary file is removed and the result is false.
bool replaceFile(FileSystem& files, const Text& path, std::string_view bytes);

// Takes the next piece of a file's bytes; false when it could not.
using FileWrite = std::function<bool(std::string_view)>;
// The same, with the bytes made while they are written: `produce` hands
// them to the write it is given, piece by piece, and returns false when
// it could not make them all (or a write failed), which fails the replace.
bool replaceFile(FileSystem& files, const Text& path, const std::function<bool(const FileWrite&)>& produce);

}  // namespace inkmoss
