#pragma once
#include "app/types.h"
#include "imports/diary_import.h"

namespace inkmoss {
class FileSystem;
}

namespace inkmoss::imports {

// An export on disk, read: a RedNotebook month file stands for every month
// file of its folder; any other file is a JSON export. `fileDay` is the day
// of the chosen file's last write, which dates the entries that have none.
struct ExportFile {
    Reading reading;
    Date fileDay;
    bool readable = true;
};
ExportFile readExportFile(FileSystem& files, const Text& path, const ZoneOffset& zones);

}  // namespace inkmoss::imports
