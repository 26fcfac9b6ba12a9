#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/types.h"

namespace inkmoss {

class FileSystem;
class Vault;

// "全部加密": every plain note of the diary folder becomes an encrypted one,
// and every encrypted note of this key still under an older block of it is
// sealed anew under the current one. A note at a time, each on a worker:
// every call here is thread-safe.

// The key's calls a worker needs, each holding its own reference to the key.
struct SealTools {
    std::function<std::optional<std::string>(std::string_view)> seal;
    std::function<std::optional<std::string>(std::string_view)> open;
    std::function<bool(std::string_view)> underOlderBlock;
};
SealTools sealTools(const Vault& vault);

// The notes directly in `folder` (".rjb", ".txt", ".rje"), by full path.
std::vector<Text> notesToSeal(FileSystem& files, const Text& folder);

enum class SealStep {
    Sealed,     // a plain note is now its encrypted copy
    Renewed,    // an encrypted note now carries the current block
    Unchanged,  // nothing to do: encrypted under the current block, or not this key's
    Kept,       // left as it was: it could not be done without risk (a write
                // failed, a copy did not read back, a zero character inside)
};
// One note. A plain note goes only once its encrypted copy, written by the
// safe replace, has been read back from the disk and opened to the same
// text; an encrypted note is replaced only by bytes already opened back.
// An interrupted run loses nothing, and running it again finishes the work.
SealStep sealNote(FileSystem& files, const Text& path, const SealTools& tools);

}  // namespace inkmoss
