#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "app/control.h"
#include "journal/journal_index.h"

namespace inkmoss::journal {

// What the list shows: every note, or those whose text holds every word
// of the search, of one day when `day` is given. Each row: the date, the
// title (the line around the first match while searching), the length;
// its group the month, its key the note's path.
struct Listing {
    std::vector<ListRow> rows;
    std::vector<EntryPointer> notes;  // row for row
    // Every note was looked at: the rows are all there are.
    bool complete = true;
};
// How far a listing goes: the notes are looked at newest first, and the
// listing ends, incomplete, once it holds `rows` rows or has looked at
// `notes` notes, or as soon as `stop` says so.
struct ListingLimits {
    std::size_t rows = SIZE_MAX;
    std::size_t notes = SIZE_MAX;
    std::function<bool()> stop;
};
Listing listNotes(const Index& index, std::string_view search, Date day = {}, const ListingLimits& limits = {});

// The notes written on `today`'s month and day in earlier years, the
// latest year first: each row "2019 年的今天" and the note's title, its key
// the note's path. On the 28th of February of a year without a 29th, the
// notes of earlier 29ths stand with them.
Listing pastYears(const Index& index, Date today);

// The days that have an entry, each once, in order.
std::vector<Date> daysWritten(const Index& index);

// `form` with "%1", "%2"... replaced by the values in order.
Text filledIn(std::string_view form, std::initializer_list<Text> values);

// "共 N 篇 · M 字 · 连续 K 天" over every note.
Text summaryLine(const Index& index, Date today);

}  // namespace inkmoss::journal
