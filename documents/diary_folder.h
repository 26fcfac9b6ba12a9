#pragma once
#include "app/types.h"

namespace inkmoss {

class Backend;

// The folder that holds the notes: the one chosen under "日记位置", kept
// among this copy's preferences, else `日记` beside the program. It may lie
// anywhere: another drive, a share, a synced folder, a long path.
Text diaryFolder(Backend& backend, const Text& runDirectory);
// Whether the diary folder is there to write into. `日记` beside the program
// is made when missing; a chosen folder never is: on a drive not plugged in
// it would be made on another one, and the notes would be split.
bool reachDiaryFolder(Backend& backend, const Text& runDirectory);
// What the user is told when the chosen diary folder is not there (a drive
// not plugged in); empty when it is there or none is chosen, since `日记`
// beside the program is made when it is first needed.
Text missingDiaryFolderNotice(Backend& backend, const Text& runDirectory);
// Keeps `folder`, without a trailing backslash, as the diary folder;
// whether it is stored.
bool chooseDiaryFolder(Backend& backend, const Text& runDirectory, Text folder);
// The folder of the path a dialog confirmed: all before its last backslash.
Text folderOf(const Text& path);

}  // namespace inkmoss
