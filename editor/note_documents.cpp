#include "editor/note_documents.h"

#include <algorithm>

#include "app/backend.h"
#include "app/control.h"
#include "app/files.h"

namespace inkmoss {

Text withExtension(std::string_view name, std::string_view extension) {
    Text target(name);
    if (name.empty()) return target;
    Text tail(name.substr(name.size() - std::min<std::size_t>(name.size(), 4)));
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const auto byte = static_cast<unsigned char>(tail[i]);
        if (byte >= 0x80)
            ++i;
        else if (byte >= 'a' && byte <= 'z')
            tail[i] = static_cast<char>(byte - 'a' + 'A');
    }
    if (tail != extension) target += extension;
    return target;
}

std::string_view noteText(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

std::optional<Text> readNote(Backend& backend, const Text& path) {
    const FileRead read = backend.readFile(path);
    if (!read.ok()) return std::nullopt;
    return Text(noteText(read.bytes));
}

bool storeNote(Backend& backend, const Text& path, const Control& edit) {
    return replaceFile(backend, path, edit.text());
}

}  // namespace inkmoss
