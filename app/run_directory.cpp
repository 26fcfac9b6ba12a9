#include "app/run_directory.h"

#include "text/gb18030.h"

namespace inkmoss {

Text directoryOf(std::string_view exePath) {
    std::size_t cut = std::string_view::npos;
    // A trail byte of 0x5C belongs to its character: it is no backslash.
    for (std::size_t i = 0; i < exePath.size(); i += gb18030::characterLength(exePath, i))
        if (exePath[i] == '\\') cut = i;
    return cut == std::string_view::npos ? Text(exePath) : Text(exePath.substr(0, cut));
}

}  // namespace inkmoss
