#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "app/types.h"

namespace inkmoss {

class Backend;
class Vault;

// The note a sync service's conflict copy was made of, among the names of
// its folder: the name the copy keeps at its start, with the same
// extension, followed by what each service adds:
//   " (某某's conflicted copy 2026-12-13)" and
//   " (conflicted copy 2026-12-13 093612)" (Dropbox, Nextcloud),
//   ".sync-conflict-20261213-093612-DEVICE" (Syncthing),
//   "-电脑名" (OneDrive: the computer's name, upper case, at most 15
//   characters), anything that holds "冲突" (坚果云).
// Nothing for a name that is no copy, or whose note is not there.
std::optional<Text> conflictOriginal(std::string_view copyName, std::span<const Text> namesInFolder);

// Joins a conflict copy into its note, both versions kept as a save's merge
// keeps them (the note's text, then the copy's under the line that says it
// came from the other machine), written back in the note's own form
// (encrypted with this unlock's key when the note is), and then moves the
// copy into `movedTo` rather than deleting it.
enum class CopyMerge { Merged, Unreadable, Closed, NotWritten, NotMoved };
CopyMerge mergeConflictCopy(Backend& backend, const Text& copyPath, const Text& notePath, const Vault& vault,
                            const Text& movedTo);

}  // namespace inkmoss
