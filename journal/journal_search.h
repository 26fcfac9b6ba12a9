#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "app/control.h"
#include "app/types.h"

namespace inkmoss::journal {

// The words of a search: what the user typed, split at white space.
std::vector<Text> searchWords(std::string_view typed);

// Where `word` first stands in `text`, whole characters against whole
// characters: a Latin letter matches its other case, every other character
// only itself, so the bytes of a word never match inside a longer character.
// Nothing for an empty word or none found.
std::optional<std::size_t> findWord(std::string_view text, std::string_view word);

// Whether `text` holds every word, and where the first word first stands.
std::optional<std::size_t> findAll(std::string_view text, const std::vector<Text>& words);

// Every place where one of `words` stands in `text`, in order, none
// overlapping the one before: what the preview highlights.
std::vector<TextSpan> everyMatch(std::string_view text, const std::vector<Text>& words);

// The line of `text` around `at`: a few characters before it and enough
// after to fill a row, "…" where the line goes on.
Text lineAround(std::string_view text, std::size_t at);

// At most `count` characters of `text`, "…" when there were more.
Text cutToCharacters(std::string_view text, std::size_t count);

}  // namespace inkmoss::journal
