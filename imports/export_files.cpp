/*
 * Reads a diary export from a backslash-separated path and takes the file's day from its folder
 * listing. A month-file name makes it read every month file beside it as RedNotebook; any other
 * name is read as a JSON export.
 */
#include "imports/export_files.h"

#include "app/file_system.h"

namespace inkmoss::imports {

ExportFile readExportFile(FileSystem& files, const Text& path, const ZoneOffset& zones) {
    ExportFile result;
    // With no backslash, the folder is empty and the whole path is the name.
    const std::size_t slash = path.rfind('\\');
    const Text folder = slash == Text::npos ? Text() : path.substr(0, slash);
    const Text name = slash == Text::npos ? path : path.substr(slash + 1);
    const std::vector<FolderEntry> listed = files.listFolder(folder);
    for (const FolderEntry& entry : listed)
        if (!entry.folder && entry.name == name) result.fileDay = entry.writtenOn;
    if (isMonthFileName(name)) {
        std::vector<MonthFile> months;
        for (const FolderEntry& entry : listed) {
            if (entry.folder || !isMonthFileName(entry.name)) continue;
            FileRead read = files.readFile(folder + "\\" + entry.name);
            // One unreadable month file stops the whole import, so no partial reading is returned.
            if (!read.ok()) {
                result.readable = false;
                return result;
            }
            months.push_back({entry.name, std::move(read.bytes)});
        }
        result.reading = readRedNotebook(months);
        return result;
    }
    FileRead read = files.readFile(path);
    if (!read.ok()) {
        result.readable = false;
        return result;
    }
    result.reading = readJsonExport(read.bytes, zones);
    return result;
}

}  // namespace inkmoss::imports
