#include "journal/journal_search.h"

#include <algorithm>

#include "text/gb18030.h"
#include "app/ui_texts.h"

namespace inkmoss::journal {

namespace {

// Characters of the line shown before the match: enough to read it in its
// context, few enough that the match stands within the title column.
constexpr std::size_t kBeforeMatch = 4;
constexpr std::size_t kLineShown = 48;

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool matchesAt(std::string_view text, std::size_t at, std::string_view word) {
    for (std::size_t j = 0; j < word.size();) {
        if (at >= text.size()) return false;
        const std::size_t length = gb18030::characterLength(text, at);
        if (length != gb18030::characterLength(word, j)) return false;
        if (length == 1 ? folded(text[at]) != folded(word[j]) : text.substr(at, length) != word.substr(j, length))
            return false;
        at += length;
        j += length;
    }
    return true;
}

// Whether a character begins at `at`. `known` is a character's start at or
// before it, kept from one call to the next, so a search walks its text at
// most once. A byte below 0x30 ends any character it is part of (no
// character's second byte of four is one, nor any byte after it), so the
// walk may start after the last such byte instead of at `known`.
bool startsCharacter(std::string_view text, std::size_t at, std::size_t& known) {
    constexpr std::size_t kLongWalk = 64;
    if (at - known > kLongWalk)
        for (std::size_t back = at; back > known; --back)
            if (static_cast<unsigned char>(text[back - 1]) < 0x30) {
                known = back;
                break;
            }
    while (known < at) known += gb18030::characterLength(text, known);
    return known == at;
}

// The starts of the characters of `text` from `from` up to `to`.
std::vector<std::size_t> characterStarts(std::string_view text, std::size_t from, std::size_t to) {
    std::vector<std::size_t> starts;
    for (std::size_t i = from; i < to; i += gb18030::characterLength(text.substr(0, to), i)) starts.push_back(i);
    return starts;
}

}  // namespace

std::vector<Text> searchWords(std::string_view typed) {
    std::vector<Text> words;
    std::size_t i = 0;
    while (i < typed.size()) {
        // The wide space of Chinese input separates words too.
        if (isBlank(typed[i])) {
            ++i;
            continue;
        }
        if (typed.substr(i, 2) == "\xA1\xA1") {
            i += 2;
            continue;
        }
        const std::size_t start = i;
        while (i < typed.size() && !isBlank(typed[i]) && typed.substr(i, 2) != "\xA1\xA1") i += gb18030::characterLength(typed, i);
        words.emplace_back(typed.substr(start, i - start));
    }
    return words;
}

std::optional<std::size_t> findWord(std::string_view text, std::string_view word) {
    if (word.empty()) return std::nullopt;
    // Only the bytes that could begin a match are looked at closely.
    const char lower = folded(word[0]);
    const char cases[] = {lower, lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 'a' + 'A') : lower};
    const std::string_view firsts(cases, cases[0] == cases[1] ? 1 : 2);
    std::size_t known = 0;
    for (std::size_t at = text.find_first_of(firsts); at != text.npos; at = text.find_first_of(firsts, at + 1))
        if (startsCharacter(text, at, known) && matchesAt(text, at, word)) return at;
    return std::nullopt;
}

std::optional<std::size_t> findAll(std::string_view text, const std::vector<Text>& words) {
    std::optional<std::size_t> first;
    for (const Text& word : words) {
        const auto at = findWord(text, word);
        if (!at) return std::nullopt;
        if (!first) first = at;
    }
    return first;
}

std::vector<TextSpan> everyMatch(std::string_view text, const std::vector<Text>& words) {
    std::vector<TextSpan> spans;
    for (const Text& word : words) {
        if (word.empty()) continue;
        for (std::size_t from = 0; from < text.size();) {
            const auto at = findWord(text.substr(from), word);
            if (!at) break;
            spans.push_back({from + *at, word.size()});
            from += *at + word.size();
        }
    }
    std::ranges::sort(spans, {}, &TextSpan::start);
    // Where two words overlap ("ab" and "bc" in "abc"), the earlier stands.
    std::vector<TextSpan> kept;
    for (const TextSpan& span : spans)
        if (kept.empty() || span.start >= kept.back().start + kept.back().length) kept.push_back(span);
    return kept;
}

Text lineAround(std::string_view text, std::size_t at) {
    std::size_t lineStart = 0;
    if (const std::size_t lineBreak = at == 0 ? text.npos : text.find_last_of("\r\n", at - 1); lineBreak != text.npos)
        lineStart = lineBreak + 1;
    const std::size_t lineEnd = std::min(text.find_first_of("\r\n", at), text.size());
    const std::vector<std::size_t> starts = characterStarts(text, lineStart, lineEnd);
    const auto matchIndex = static_cast<std::size_t>(std::ranges::lower_bound(starts, at) - starts.begin());
    const std::size_t from = matchIndex > kBeforeMatch ? matchIndex - kBeforeMatch : 0;
    const std::size_t to = std::min(starts.size(), from + kLineShown);
    Text line;
    if (from > 0) line += ui::journal_ellipsis;
    const std::size_t begin = from < starts.size() ? starts[from] : lineEnd;
    const std::size_t end = to < starts.size() ? starts[to] : lineEnd;
    line += text.substr(begin, end - begin);
    if (to < starts.size()) line += ui::journal_ellipsis;
    return line;
}

Text cutToCharacters(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < count; ++n) i += gb18030::characterLength(text, i);
    if (i >= text.size()) return Text(text);
    return Text(text.substr(0, i)) + Text(ui::journal_ellipsis);
}

}  // namespace inkmoss::journal
