#include "documents/diary_folder.h"

#include "app/backend.h"
#include "app/settings.h"
#include "app/ui_texts.h"

namespace inkmoss {

namespace {

const SettingsFile kDiaryFolder = preference("RJWZ");

}  // namespace

Text diaryFolder(Backend& backend, const Text& runDirectory) {
    Text chosen = readSetting(backend, runDirectory, kDiaryFolder);
    return chosen.empty() ? runDirectory + Text(ui::notes_folder) : chosen;
}

bool reachDiaryFolder(Backend& backend, const Text& runDirectory) {
    const Text folder = diaryFolder(backend, runDirectory);
    if (backend.fileExists(folder)) return true;
    return folder == runDirectory + Text(ui::notes_folder) && backend.makeDirectory(folder);
}

Text missingDiaryFolderNotice(Backend& backend, const Text& runDirectory) {
    const Text chosen = readSetting(backend, runDirectory, kDiaryFolder);
    if (chosen.empty() || backend.fileExists(chosen)) return {};
    Text notice(ui::diary_folder_missing);
    return notice.replace(notice.find("%1"), 2, chosen);
}

bool chooseDiaryFolder(Backend& backend, const Text& runDirectory, Text folder) {
    // A drive's root keeps its backslash: "D:" alone is the drive's current folder.
    while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    return !folder.empty() && writeSetting(backend, runDirectory, kDiaryFolder, folder);
}

Text folderOf(const Text& path) {
    const std::size_t slash = path.rfind('\\');
    if (slash == Text::npos) return {};
    // "D:\name" lies in the root "D:\", not in "D:".
    return path.substr(0, slash == 2 && path[1] == ':' ? 3 : slash);
}

}  // namespace inkmoss
