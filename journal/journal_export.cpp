/*
 * Writes the journal's notes out as one HTML page or as jrnl-style JSON, both in UTF-8. Each
 * export first copies the shared entries into oldestFirst order. For each note it then picks
 * between its text, a fixed notice for an encrypted note and another for a note that could not be
 * read. Text passes through utf8, from GB18030, before it is escaped or its line ends rewritten.
 * The extension helpers name the file a save writes and choose the format from the dialog's filter
 * or the typed name.
 */
#include "journal/journal_export.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "text/gb18030.h"
#include "app/ui_texts.h"
#include "text/unicode.h"
#include "app/dates.h"

namespace inkmoss::journal {

namespace {

std::string utf8(std::string_view text) { return unicode::toWellFormedUtf8(gb18030::decode(text)); }

// Text as HTML shows it, never as markup.
std::string escaped(std::string_view text) {
    std::string out;
    // One extra byte in eight is room guessed for entities; the string still grows past it as
    // needed.
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '\r':
            // CR LF and a lone CR are one line break each.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += '\n';
            break;
        // Null bytes are dropped, from the page as from jrnl's text.
        case '\0': break;
        default: out += text[i];
        }
    }
    return out;
}

// Folds only the ASCII capitals of name, so each tail passed must be lower case.
bool endsWithNoCase(std::string_view name, std::string_view tail) {
    return name.size() >= tail.size() &&
           std::ranges::equal(name.substr(name.size() - tail.size()), tail,
                              [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

std::vector<EntryPointer> oldestFirst(std::span<const EntryPointer> notes) {
    std::vector<EntryPointer> sorted(notes.begin(), notes.end());
    std::ranges::sort(sorted, [](const EntryPointer& a, const EntryPointer& b) {
        // Orders by day, then by last write, both ascending; ties go by path descending, which is
        // why b->path sits on a's side. Page is not compared, so two notes of one day with the
        // same write time order by path alone.
        return std::tie(a->date, a->written, b->path) < std::tie(b->date, b->written, a->path);
    });
    return sorted;
}

// A note's text in UTF-8 with LF line ends, as jrnl writes its own.
std::string jrnlText(std::string_view text) {
    std::string out = utf8(text);
    std::string lf;
    lf.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\r') {
            if (i + 1 < out.size() && out[i + 1] == '\n') ++i;
            lf += '\n';
        } else if (out[i] != '\0') {
            lf += out[i];
        }
    }
    return lf;
}

}  // namespace

std::string exportPage(std::span<const EntryPointer> notes) {
    // Escaped as text because it lands in both <title> and <h1>.
    const std::string title = escaped(utf8(ui::journal_title));
    std::string page = "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
                       "</title>\n<style>\n"
                       "body { max-width: 46em; margin: 2em auto; padding: 0 1em; font-family: sans-serif; line-height: 1.6; }\n"
                       "section { border-top: 1px solid #ccc; padding: .5em 0 1em; }\n"
                       "h2 { font-size: 1.1em; margin: .5em 0; }\n"
                       "time { color: #06c; margin-right: .8em; }\n"
                       ".text { white-space: pre-wrap; overflow-wrap: anywhere; margin: 0; }\n"
                       ".closed { color: #888; }\n"
                       "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n";
    for (const EntryPointer& note : oldestFirst(notes)) {
        const std::string day = dateText(note->date);
        // A page is a plain file anyone may read: an encrypted note gives it
        // neither its words nor its first line.
        const Text& heading = note->sealed ? note->name : note->title;
        page += "<section>\n<h2><time datetime=\"" + day + "\">" + day + "</time>" + escaped(utf8(heading)) + "</h2>\n";
        if (note->sealed)
            page += "<p class=\"closed\">" + escaped(utf8(ui::journal_sealed)) + "</p>\n";
        else if (note->readable)
            page += "<div class=\"text\">" + escaped(utf8(note->text)) + "</div>\n";
        else
            page += "<p class=\"closed\">" + escaped(utf8(ui::journal_unreadable)) + "</p>\n";
        page += "</section>\n";
    }
    page += "</body>\n</html>\n";
    return page;
}

std::string exportJrnl(std::span<const EntryPointer> notes) {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const EntryPointer& note : oldestFirst(notes)) {
        std::string title, body;
        if (note->sealed) {
            title = utf8(note->name);
            body = utf8(ui::journal_sealed);
        } else if (!note->readable) {
            title = utf8(note->name);
            body = utf8(ui::journal_unreadable);
        } else {
            // jrnl's title is the entry's first line; the body is the rest.
            const std::string text = jrnlText(note->text);
            const std::size_t start = text.find_first_not_of(" \t\n");
            // Leading blanks and blank lines are skipped. For "  hi  \nrest\n", start is 2 and end
            // is 6, so the title is "hi  " with its trailing blanks and the body is "rest\n". With
            // no line break the body is empty; an all-blank note gives an empty title and body.
            const std::size_t end = start == std::string::npos ? std::string::npos : text.find('\n', start);
            title = start == std::string::npos ? std::string() : text.substr(start, end - start);
            body = end == std::string::npos ? std::string() : text.substr(end + 1);
        }
        entries.push_back({{"title", title}, {"body", body}, {"date", dateText(note->date)}, {"time", "00:00"},
                           {"tags", nlohmann::ordered_json::array()}, {"starred", false}});
    }
    nlohmann::ordered_json root{{"tags", nlohmann::ordered_json::object()}, {"entries", std::move(entries)}};
    // Indents by four spaces, keeps non-ASCII as UTF-8 instead of escaping it, and replaces
    // invalid UTF-8 instead of throwing.
    return root.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool wantsJrnl(std::string_view name, int filter) { return filter == 2 || endsWithNoCase(name, ".json"); }

Text withJrnlExtension(std::string_view name) {
    return endsWithNoCase(name, ".json") ? Text(name) : Text(name) + ".json";
}

Text withPageExtension(std::string_view name) {
    // "Notes.HTM" is kept as typed; "notes" becomes "notes.html", and so does "notes.json".
    if (endsWithNoCase(name, ".html") || endsWithNoCase(name, ".htm")) return Text(name);
    return Text(name) + ".html";
}

}  // namespace inkmoss::journal
