// RedNotebook keeps a month a file: YAML that maps each day number to what
// was written that day, `text` among it.
#include <yaml.h>

#include <algorithm>

#include "app/dates.h"
#include "imports/diary_import.h"

namespace inkmoss::imports {

namespace {

// Frees the document only when `loaded` is set, which readMonth does once `yaml_parser_load`
// succeeded.
struct Document {
    yaml_document_t document{};
    bool loaded = false;
    ~Document() {
        if (loaded) yaml_document_delete(&document);
    }
};

struct Parser {
    yaml_parser_t parser{};
    Parser() { yaml_parser_initialize(&parser); }
    ~Parser() { yaml_parser_delete(&parser); }
};

// An empty view for a missing or non-scalar node; the length comes from the node, so the value
// needs no terminator.
std::string_view scalar(const yaml_node_t* node) {
    if (!node || node->type != YAML_SCALAR_NODE) return {};
    return {reinterpret_cast<const char*>(node->data.scalar.value), node->data.scalar.length};
}

// One or two digits only: `07` gives 7, while `100`, `-1` and `7a` give nothing.
std::optional<int> number(std::string_view text) {
    if (text.empty() || text.size() > 2) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The day `number` of the month, when the calendar has it.
Date dayOf(int year, int month, std::optional<int> day) {
    // The round trip through the day number turns away days the month lacks: such a day does not
    // come back unchanged, so the default Date stands.
    if (!day || *day < 1 || *day > 31) return {};
    const Date date{year, month, *day};
    return fromDayNumber(dayNumber(date)) == date ? date : Date{};
}

// The first pair whose scalar key equals `key`, scanned in order; nullptr when none.
const yaml_node_t* valueOf(yaml_document_t& document, const yaml_node_t* mapping, std::string_view key) {
    for (const yaml_node_pair_t* pair = mapping->data.mapping.pairs.start; pair < mapping->data.mapping.pairs.top; ++pair)
        if (scalar(yaml_document_get_node(&document, pair->key)) == key)
            return yaml_document_get_node(&document, pair->value);
    return nullptr;
}

// The month's notes in day order, or the file's problem.
Problem readMonth(const MonthFile& month, std::vector<ImportedNote>& notes) {
    Parser parser;
    yaml_parser_set_input_string(&parser.parser, reinterpret_cast<const unsigned char*>(month.bytes.data()),
                                 month.bytes.size());
    Document loaded;
    // libyaml counts lines and columns from 0; the problem gives them from 1, with the month
    // file's name.
    if (!yaml_parser_load(&parser.parser, &loaded.document)) {
        const yaml_mark_t& mark = parser.parser.problem_mark;
        return {Problem::Kind::BrokenYaml, static_cast<int>(mark.line) + 1, static_cast<int>(mark.column) + 1,
                month.name};
    }
    loaded.loaded = true;
    const yaml_node_t* root = yaml_document_get_root_node(&loaded.document);
    if (!root) return {};  // an empty file: a month without entries
    if (root->type != YAML_MAPPING_NODE) return {Problem::Kind::Unknown, 0, 0, month.name};
    // The name already passed isMonthFileName, so `2024-03.txt` gives year 2024 and month 3.
    const int year = std::stoi(month.name.substr(0, 4));
    const int monthNumber = std::stoi(month.name.substr(5, 2));
    std::vector<std::pair<int, ImportedNote>> days;
    for (const yaml_node_pair_t* pair = root->data.mapping.pairs.start; pair < root->data.mapping.pairs.top; ++pair) {
        const yaml_node_t* value = yaml_document_get_node(&loaded.document, pair->value);
        if (!value || value->type != YAML_MAPPING_NODE) continue;
        const std::string_view text = scalar(valueOf(loaded.document, value, "text"));
        if (text.empty()) continue;  // a day of categories only
        const std::optional<int> day = number(scalar(yaml_document_get_node(&loaded.document, pair->key)));
        // A day key that is not one or two digits sorts last as 99 and stays undated; a number the
        // month lacks, such as 31 in April, keeps its place but is undated too.
        days.push_back({day.value_or(99), {dayOf(year, monthNumber, day), noteTextFromUtf8(text)}});
    }
    // Stable, so days with equal keys keep the file's order.
    std::stable_sort(days.begin(), days.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [number, note] : days) notes.push_back(std::move(note));
    return {};
}

}  // namespace

bool isMonthFileName(std::string_view name) {
    if (name.size() != 11) return false;
    for (const std::size_t at : {0, 1, 2, 3, 5, 6})
        if (name[at] < '0' || name[at] > '9') return false;
    if (name[4] != '-') return false;
    std::string tail(name.substr(7));
    // ASCII-only lowercasing, so `.TXT` passes as `.txt`.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    const int month = (name[5] - '0') * 10 + (name[6] - '0');
    return tail == ".txt" && month >= 1 && month <= 12;
}

Reading readRedNotebook(std::span<const MonthFile> months) {
    Reading reading;
    reading.format = Format::RedNotebook;
    std::vector<const MonthFile*> ordered;
    for (const MonthFile& month : months)
        if (isMonthFileName(month.name)) ordered.push_back(&month);
    // Fixed-width names sort by time, so notes come month by month, each month in day order.
    std::sort(ordered.begin(), ordered.end(), [](const MonthFile* a, const MonthFile* b) { return a->name < b->name; });
    for (const MonthFile* month : ordered) {
        reading.problem = readMonth(*month, reading.notes);
        // One broken month drops every note read so far, and the problem names that month.
        if (!reading.ok()) {
            reading.notes.clear();
            return reading;
        }
    }
    // No month file among the names is an unknown export; month files without any text make an
    // empty one.
    if (ordered.empty()) reading.problem.kind = Problem::Kind::Unknown;
    else if (reading.notes.empty()) reading.problem.kind = Problem::Kind::Empty;
    return reading;
}

}  // namespace inkmoss::imports
