#include "journal/journal_export.h"

#include <algorithm>
#include <tuple>
#include <vector>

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
        case '\0': break;
        default: out += text[i];
        }
    }
    return out;
}

bool endsWithNoCase(std::string_view name, std::string_view tail) {
    return name.size() >= tail.size() &&
           std::ranges::equal(name.substr(name.size() - tail.size()), tail,
                              [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

}  // namespace

std::string exportPage(std::span<const EntryPointer> notes) {
    std::vector<EntryPointer> oldestFirst(notes.begin(), notes.end());
    std::ranges::sort(oldestFirst, [](const EntryPointer& a, const EntryPointer& b) {
        return std::tie(a->date, a->written, b->path) < std::tie(b->date, b->written, a->path);
    });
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
    for (const EntryPointer& note : oldestFirst) {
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

Text withPageExtension(std::string_view name) {
    if (endsWithNoCase(name, ".html") || endsWithNoCase(name, ".htm")) return Text(name);
    return Text(name) + ".html";
}

}  // namespace inkmoss::journal
