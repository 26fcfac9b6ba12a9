// jrnl, Day One and Mini Diary: three JSON exports, told apart by shape.
#include <nlohmann/json.hpp>

#include "app/dates.h"
#include "app/ui_texts.h"
#include "imports/diary_import.h"

namespace inkmoss::imports {

namespace {

using Json = nlohmann::json;

// An empty view both when `key` is missing and when its value is not a string. The view points
// into `object` and lasts only as long as it.
std::string_view stringAt(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return {};
    return found->get_ref<const std::string&>();
}

// Only a JSON `true` counts: a string "true" or the number 1 reads as false.
bool flagAt(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

// A day written exactly as `YYYY-MM-DD`, and one the calendar has.
std::optional<Date> isoDay(std::string_view text) {
    // The length test turns away a day with a time after it and short forms such as `2024-3-1`;
    // `dateInName` judges the rest.
    if (text.size() != 10) return std::nullopt;
    return dateInName(text);
}

// The words of a list of strings, between blanks; other values are no tag.
std::string tagsAt(const Json& object, const char* key) {
    // For example `["work", 3, "trip"]` gives `work trip`; a missing key or a non-array gives an
    // empty string, so no tag line.
    std::string tags;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array()) return tags;
    for (const Json& tag : *found) {
        if (!tag.is_string()) continue;
        if (!tags.empty()) tags += ' ';
        tags += tag.get_ref<const std::string&>();
    }
    return tags;
}

// What an export knows beside the text, in lines under it.
class NoteWriter {
public:
    // Always ends a line, even for empty text, so a jrnl note without a title still opens with an
    // empty first line.
    void line(std::string_view utf8) {
        text_ += noteTextFromUtf8(utf8);
        text_ += "\r\n";
    }
    // Adds a line end only when the converted text lacks one, so a body ending in a newline gets
    // no blank line after it.
    void text(std::string_view utf8) {
        if (utf8.empty()) return;
        text_ += noteTextFromUtf8(utf8);
        if (!text_.ends_with("\r\n")) text_ += "\r\n";
    }
    // An empty value writes nothing, not even the label, so a missing time or tag list leaves no
    // line.
    void detail(std::string_view label, std::string_view utf8) {
        if (utf8.empty()) return;
        startDetails();
        text_ += label;
        text_ += noteTextFromUtf8(utf8);
        text_ += "\r\n";
    }
    void flag(std::string_view words) {
        startDetails();
        text_ += words;
        text_ += "\r\n";
    }
    Text done() { return std::move(text_); }

private:
    // One blank line goes between the text and the first detail or flag only; with no text before,
    // the details start at the top.
    void startDetails() {
        if (details_) return;
        details_ = true;
        if (!text_.empty()) text_ += "\r\n";
    }
    Text text_;
    bool details_ = false;
};

// A missing or malformed `date` leaves a default `Date`, the value used here for a note without a
// day.
ImportedNote jrnlNote(const Json& entry) {
    NoteWriter note;
    note.line(stringAt(entry, "title"));
    note.text(stringAt(entry, "body"));
    note.detail(ui::import_time, stringAt(entry, "time"));
    note.detail(ui::import_tags, tagsAt(entry, "tags"));
    if (flagAt(entry, "starred")) note.flag(ui::import_starred);
    return {isoDay(stringAt(entry, "date")).value_or(Date{}), note.done()};
}

// A value that is not an object still yields a note, with empty text; the day comes from the key.
ImportedNote miniDiaryNote(const std::string& day, const Json& entry) {
    NoteWriter note;
    if (entry.is_object()) {
        note.line(stringAt(entry, "title"));
        note.text(stringAt(entry, "text"));
    }
    return {isoDay(day).value_or(Date{}), note.done()};
}

// A moment of ISO 8601, `YYYY-MM-DDTHH:MM:SS`, fractions of a second
// ignored, then `Z` or `+HH:MM` / `-HH:MM` (UTC when neither stands).
struct Moment {
    // Seconds from the midnight of day number zero, in UTC.
    std::int64_t utcSeconds = 0;
    int offsetMinutes = 0;  // the one the text gave
};

bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Example: `2024-03-10T23:30:00-05:00` gives local seconds of 23:30 on that day and offset -300,
// so `utcSeconds` adds 18000 and lands at 04:30 on the 11th. A space may stand for `T`, a second
// of 60 passes, and an offset must keep its colon.
std::optional<Moment> isoMoment(std::string_view text) {
    const std::optional<Date> day = isoDay(text.substr(0, 10));
    int hour = 0, minute = 0, second = 0;
    if (!day || text.size() < 19 || (text[10] != 'T' && text[10] != ' ') || !digitsAt(text, 11, 2, hour) ||
        text[13] != ':' || !digitsAt(text, 14, 2, minute) || text[16] != ':' || !digitsAt(text, 17, 2, second) ||
        hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    std::size_t at = 19;
    if (at < text.size() && text[at] == '.')
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9';) ++at;
    int offset = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int hours = 0, minutes = 0;
        if (!digitsAt(text, at + 1, 2, hours) || text.size() < at + 6 || text[at + 3] != ':' ||
            !digitsAt(text, at + 4, 2, minutes) || hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (text[at] == '-' ? -1 : 1) * (hours * 60 + minutes);
        at += 6;
    } else if (at < text.size() && text[at] == 'Z') {
        ++at;
    }
    // Anything left over, such as a trailing blank, rejects the whole moment.
    if (at != text.size()) return std::nullopt;
    const std::int64_t local = std::int64_t{dayNumber(*day)} * 86400 + hour * 3600 + minute * 60 + second;
    return Moment{local - offset * 60, offset};
}

// Rounds toward negative infinity: -1 / 86400 gives -1, so a moment one second before day zero
// falls on the day before, where plain `/` gives 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string twoDigits(std::int64_t value) { return {char('0' + value / 10), char('0' + value % 10)}; }

// The entry's `timeZone`, looked up through `zones` at the entry's own instant, outranks the
// offset written in `creationDate`; an empty zone, no `zones`, or no answer falls back to it.
// Example: 04:30 UTC in a zone at -300 minutes gives the day before and time `23:30`. An
// unreadable `creationDate` leaves a default day and no time line.
ImportedNote dayOneNote(const Json& entry, const ZoneOffset& zones) {
    Date day;
    std::string time;
    if (const std::optional<Moment> moment = isoMoment(stringAt(entry, "creationDate"))) {
        std::optional<int> offset;
        if (const std::string_view zone = stringAt(entry, "timeZone"); !zone.empty() && zones)
            offset = zones(zone, moment->utcSeconds);
        const std::int64_t local = moment->utcSeconds + std::int64_t{offset.value_or(moment->offsetMinutes)} * 60;
        day = fromDayNumber(static_cast<int>(floorDiv(local, 86400)));
        // Minutes since local midnight, 0 to 1439, so the hours passed to twoDigits stay below 24
        // even for negative seconds.
        const std::int64_t minutes = floorDiv(local, 60) - floorDiv(local, 86400) * 1440;
        time = twoDigits(minutes / 60) + ":" + twoDigits(minutes % 60);
    }
    NoteWriter note;
    note.text(stringAt(entry, "text"));
    note.detail(ui::import_time, time);
    note.detail(ui::import_tags, tagsAt(entry, "tags"));
    if (flagAt(entry, "starred")) note.flag(ui::import_starred);
    // The export keeps each photo as `photos/<md5>.<type>` beside the journal.
    if (const auto photos = entry.find("photos"); photos != entry.end() && photos->is_array())
        for (const Json& photo : *photos) {
            if (!photo.is_object()) continue;
            const std::string_view md5 = stringAt(photo, "md5");
            if (md5.empty()) continue;
            const std::string_view type = stringAt(photo, "type");
            note.detail(ui::import_photo, "photos/" + std::string(md5) + "." + std::string(type.empty() ? "jpeg" : type));
        }
    return {day, note.done()};
}

// Where the parser gave up, for the errors that carry no place of their
// own (a number too large for any type): the SAX interface reports it.
struct WhereBroken : nlohmann::json_sax<Json> {
    // Every value event is accepted and dropped; `parse_error` keeps the byte where parsing
    // stopped and returns false to end it. `position` stays 0 when no error is reported.
    std::size_t position = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t at, const std::string&, const nlohmann::detail::exception&) override {
        position = at;
        return false;
    }
};

// The 1-based line and column of the byte at `offset`.
Problem brokenAt(std::string_view bytes, std::size_t offset) {
    // Columns count characters, not bytes: a byte of the form 10xxxxxx continues a UTF-8 character
    // and adds nothing, so after `é` (two bytes) the column is 2.
    Problem problem{Problem::Kind::BrokenJson, 1, 1, {}};
    offset = std::min(offset, bytes.size());
    for (std::size_t i = 0; i < offset; ++i) {
        if (bytes[i] == '\n') {
            ++problem.line;
            problem.column = 1;
        } else if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) {
            ++problem.column;
        }
    }
    return problem;
}

// One entry with `creationDate` makes the whole list Day One, and every entry is then read that
// way.
bool isDayOne(const Json& entries) {
    return std::any_of(entries.begin(), entries.end(),
                       [](const Json& entry) { return entry.is_object() && entry.contains("creationDate"); });
}

}  // namespace

Reading readJsonExport(std::string_view bytes, const ZoneOffset& zones) {
    Reading reading;
    Json root;
    try {
        root = Json::parse(bytes);
    } catch (const Json::parse_error& error) {
        // `byte` counts from 1 and is the last byte read: where the text
        // stopped being JSON (one past the end for a text cut short).
        reading.problem = brokenAt(bytes, error.byte == 0 ? 0 : error.byte - 1);
        return reading;
    } catch (const Json::exception&) {
        WhereBroken where;
        Json::sax_parse(bytes, &where);
        reading.problem = brokenAt(bytes, where.position == 0 ? 0 : where.position - 1);
        return reading;
    }
    const auto entries = root.is_object() ? root.find("entries") : root.end();
    if (entries == root.end()) {
        reading.problem.kind = Problem::Kind::Unknown;
        return reading;
    }
    if (entries->is_array()) {
        // A single entry that is not an object rejects the file rather than being skipped.
        if (!std::all_of(entries->begin(), entries->end(), [](const Json& entry) { return entry.is_object(); })) {
            reading.problem.kind = Problem::Kind::Unknown;
            return reading;
        }
        reading.format = isDayOne(*entries) ? Format::DayOne : Format::Jrnl;
        for (const Json& entry : *entries)
            reading.notes.push_back(reading.format == Format::DayOne ? dayOneNote(entry, zones) : jrnlNote(entry));
    } else if (entries->is_object()) {
        reading.format = Format::MiniDiary;
        // nlohmann::json keeps object keys sorted, so notes come in key order, which for
        // `YYYY-MM-DD` keys is day order.
        for (const auto& [day, entry] : entries->items()) reading.notes.push_back(miniDiaryNote(day, entry));
    } else {
        reading.problem.kind = Problem::Kind::Unknown;
        return reading;
    }
    if (reading.notes.empty()) reading.problem.kind = Problem::Kind::Empty;
    return reading;
}

}  // namespace inkmoss::imports
