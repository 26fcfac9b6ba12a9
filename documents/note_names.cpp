#include "documents/note_names.h"

#include <array>
#include <string>

#include "app/dates.h"
#include "app/file_system.h"

namespace inkmoss {

namespace {

// A note of the day in any of these is that day's note, whichever the new
// one will be: the journal lists them side by side.
constexpr std::array<std::string_view, 3> kNoteExtensions{".rjb", ".rje", ".txt"};
constexpr int kMostOfADay = 10000;

}  // namespace

Text freeNoteName(FileSystem& files, const Text& folder, Date day, std::string_view extension) {
    const Text stem = folder + "\\" + dateText(day);
    for (int number = 1; number <= kMostOfADay; ++number) {
        const Text name = number == 1 ? stem : stem + " (" + std::to_string(number) + ")";
        bool taken = false;
        for (const std::string_view other : kNoteExtensions) taken = taken || files.fileExists(name + Text(other));
        if (!taken && !files.fileExists(name + Text(extension))) return name + Text(extension);
    }
    return {};
}

Text freeNameBeside(FileSystem& files, const Text& path) {
    const std::size_t slash = path.rfind('\\');
    const std::size_t dot = path.rfind('.');
    const std::size_t split = dot == Text::npos || (slash != Text::npos && dot < slash) ? path.size() : dot;
    for (int number = 2; number <= kMostOfADay; ++number) {
        Text name = path.substr(0, split) + " (" + std::to_string(number) + ")" + path.substr(split);
        if (!files.fileExists(name)) return name;
    }
    return {};
}

}  // namespace inkmoss
