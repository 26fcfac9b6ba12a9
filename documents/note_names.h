#pragma once
#include <string_view>

#include "app/types.h"

namespace inkmoss {

class FileSystem;

// The path of a new note of `day` in `folder` that takes no other note's
// place: `YYYY-MM-DD<extension>`, or while a note of that day stands there
// under that name (plain, text or encrypted), `YYYY-MM-DD (2)<extension>`,
// `(3)` and on. Empty when no name is free.
Text freeNoteName(FileSystem& files, const Text& folder, Date day, std::string_view extension);

// A name beside `path` that no file has: its name with " (2)", " (3)"...
// before the extension. Empty when none is free.
Text freeNameBeside(FileSystem& files, const Text& path);

}  // namespace inkmoss
