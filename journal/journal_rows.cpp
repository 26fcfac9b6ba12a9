/*
 * Turns an Index into rows for the journal's list and into its summary. listNotes filters by day
 * or by search words and may stop early. pastYears picks the notes of today's date in earlier
 * years. daysWritten and summaryLine give the days and totals, and filledIn puts values into the
 * forms of the ui texts.
 */
#include "journal/journal_rows.h"

#include <algorithm>

#include "app/ui_texts.h"
#include "app/dates.h"
#include "journal/journal_search.h"

namespace inkmoss::journal {

namespace {

constexpr std::size_t kTitleShown = 60;  // characters

Text lengthText(const Entry& note) { return note.characters ? std::to_string(*note.characters) : Text(); }

}  // namespace

Listing listNotes(const Index& index, std::string_view search, Date day, const ListingLimits& limits) {
    // A word's search takes longer than a check of the stop: once in a while.
    constexpr std::size_t kNotesBetweenStops = 64;
    const std::vector<Text> words = searchWords(search);
    Listing listing;
    std::size_t looked = 0;
    for (const EntryPointer& note : index.entries()) {
        // The stop is asked on the first note and on every 64th after it. Reaching it, or the row
        // or note limit, marks the listing incomplete.
        const bool stopped = limits.stop && looked % kNotesBetweenStops == 0 && limits.stop();
        if (listing.rows.size() >= limits.rows || looked >= limits.notes || stopped) {
            listing.complete = false;
            break;
        }
        ++looked;
        // Notes outside the asked day still count toward the note limit but give no row.
        if (day && note->date != day) continue;
        Text shown;
        if (words.empty()) {
            shown = cutToCharacters(note->title, kTitleShown);
        } else {
            const auto at = findAll(note->text, words);
            if (!at) continue;
            shown = lineAround(note->text, *at);
        }
        if (!note->conflictOf.empty()) shown = Text(ui::conflict_mark) + shown;
        listing.rows.push_back({monthHeading(note->date), {dateText(note->date), std::move(shown), lengthText(*note)}, note->path});
        listing.notes.push_back(note);
    }
    return listing;
}

Listing pastYears(const Index& index, Date today) {
    // True on 28 February when the next day is the 1st. Notes of 29 February from earlier years
    // then show as well.
    const bool leapDayMissing = today.month == 2 && today.day == 28 &&
                                fromDayNumber(dayNumber(today) + 1).day == 1;
    Listing listing;
    for (const EntryPointer& note : index.entries()) {
        const Date day = note->date;
        if (day.year >= today.year || day.month != today.month) continue;
        if (day.day != today.day && !(leapDayMissing && day.day == 29)) continue;
        listing.rows.push_back({{},
                                {filledIn(ui::journal_past_year, {std::to_string(day.year)}),
                                 cutToCharacters(note->title, kTitleShown)},
                                note->path});
        listing.notes.push_back(note);
    }
    return listing;
}

std::vector<Date> daysWritten(const Index& index) {
    std::vector<Date> days;
    for (const EntryPointer& note : index.entries()) days.push_back(note->date);
    std::ranges::sort(days);
    // Ascending and without repeats, which is how currentStreak receives them.
    days.erase(std::ranges::unique(days).begin(), days.end());
    return days;
}

Text filledIn(std::string_view form, std::initializer_list<Text> values) {
    Text text;
    for (std::size_t i = 0; i < form.size(); ++i) {
        // %1 takes the first value and %2 the second. A % that ends the form, or whose next
        // character gives no index below the count of values, is copied as it stands.
        const std::size_t n = i + 1 < form.size() ? static_cast<std::size_t>(form[i + 1] - '1') : values.size();
        if (form[i] == '%' && n < values.size()) {
            text += values.begin()[n];
            ++i;
        } else {
            text += form[i];
        }
    }
    return text;
}

Text summaryLine(const Index& index, Date today) {
    long long characters = 0;
    // A note with no count adds zero.
    for (const EntryPointer& note : index.entries()) characters += note->characters.value_or(0);
    const std::vector<Date> days = daysWritten(index);
    return filledIn(ui::journal_summary, {std::to_string(index.entries().size()), std::to_string(characters),
                                          std::to_string(currentStreak(days, today))});
}

}  // namespace inkmoss::journal
