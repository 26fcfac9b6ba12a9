#include "imports/diary_import.h"

#include <algorithm>

#include "text/gb18030.h"
#include "text/unicode.h"

namespace inkmoss::imports {

int undatedCount(const Reading& reading) {
    return static_cast<int>(std::count_if(reading.notes.begin(), reading.notes.end(),
                                          [](const ImportedNote& note) { return !note.date; }));
}

Text withCrLf(std::string_view text) {
    Text out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// A zero character would end the note where the text area reads it: it is
// left out. No GB18030 sequence holds a zero byte, so dropping them drops
// only that character.
Text noteTextFromUtf8(std::string_view utf8) {
    Text text = withCrLf(gb18030::encode(unicode::fromUtf8(utf8)));
    std::erase(text, '\0');
    return text;
}

}  // namespace inkmoss::imports
