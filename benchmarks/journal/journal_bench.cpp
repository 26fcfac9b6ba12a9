// The journal over years of notes: how long after the window is asked for
// the list holds every note, by name and then by title, how long the main
// window takes to answer meanwhile, how long each keystroke of a search
// takes once the index is built, and the memory the index takes against
// the notes' own size. Prints each figure beside its goal; judges nothing.
//
//   journal_bench.exe [notes] [--again] [--hold seconds]
//
// A first run writes the notes and finds no title cache: the journal reads
// every note. --again keeps the notes and the cache of the run before, as a
// user's next start of the program finds them.
// One note a day back from today, 300 to 1,500 characters of GB18030 each
// (one in twenty UTF-8, one in a hundred encrypted `.rje`), in a folder a
// year under the notes folder. A keystroke is a WM_CHAR sent to the search
// box, timed until the list and the preview have painted what it leads to.
// --hold keeps the window on the screen afterwards, for a picture of it.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "text/gb18030.h"
#include "app/ui_texts.h"
#include "text/unicode.h"
#include "composition/inkmoss.h"
#include "app/dates.h"
#include "documents/note_documents.h"
#include "journal/journal_index.h"
#include "journal/journal_rows.h"
#include "journal/journal_search.h"
#include "vault/key_block.h"
#include "vault/vault.h"
#include "platform/win32/control_peers.h"
#include "platform/win32/system_text.h"
#include "platform/win32/win32_backend.h"
#include "benchmarks/win32_timing.h"

namespace {

using bench::now;

void pumpWaiting() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::string gb(const char* utf8) { return inkmoss::gb18030::encode(inkmoss::unicode::fromUtf8(utf8)); }

// A day's note: sentences a diary holds, chosen by the day, to about `bytes`.
std::string noteFor(int day, std::size_t bytes) {
    static const std::vector<std::string> sentences = {
        gb("今天天气晴朗，去公园散步，看见湖边的柳树发了新芽。"), gb("下午读了一本书，讲的是一个人在山里住了一年。"),
        gb("晚上和朋友吃饭，聊到很晚才回家。"), gb("工作有点忙，但是心情还不错。"), gb("下雨了，在家里听音乐，写了几封信。"),
        "Went for a run in the park before breakfast.", "Read a chapter of the novel; the ending surprised me.",
        gb("给妈妈打了电话，她说家里一切都好。"), gb("学会了做红烧肉，味道还可以 \xF0\x9F\x98\x80"), "Meeting notes: budget, plan, review.",
    };
    std::string note;
    for (unsigned seed = static_cast<unsigned>(day) * 2654435761u; note.size() < bytes; seed = seed * 1103515245u + 12345u) {
        note += sentences[(seed >> 16) % sentences.size()];
        if ((seed >> 8) % 4 == 0) note += "\r\n";
    }
    return note;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double percentile95(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[(values.size() * 95 + 99) / 100 - 1];
}

// The note of `day`: its characters, the text cut to a whole sentence.
std::string noteOfLength(int day) {
    const std::size_t characters = 300 + static_cast<std::size_t>(day * 7919 % 1201);
    // About 1.9 bytes a character in this mix of Chinese and English.
    return noteFor(day, characters * 19 / 10);
}

SIZE_T privateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters));
    return counters.PagefileUsage;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 3650;
    int holdSeconds = 0;
    bool again = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hold") == 0 && i + 1 < argc)
            holdSeconds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--again") == 0)
            again = true;
        else
            count = std::atoi(argv[i]);
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring dir = std::wstring(temp) + L"inkmoss-journal-bench-" + std::to_wstring(count);
    const inkmoss::Text run = inkmoss::narrow(dir);
    const inkmoss::Text notes = run + inkmoss::Text(inkmoss::ui::notes_folder);

    inkmoss::Win32Backend backend(run);
    inkmoss::Inkmoss program(backend);
    // The unlock's key, so the encrypted notes open as they do for the user;
    // kept beside the notes for the run that comes again.
    const std::filesystem::path keyFile = std::filesystem::path(dir) / "bench-key";
    std::string keyBlock;
    if (again) std::getline(std::ifstream(keyFile, std::ios::binary), keyBlock, '\0');
    const auto unlocked = again ? inkmoss::Vault::attempt(backend.crypto(), "bench", keyBlock, inkmoss::key_block::kLeastCost)
                                : inkmoss::Vault::create(backend.crypto(), "bench", inkmoss::key_block::kLeastCost);
    if (!unlocked || !unlocked->key) {
        std::fprintf(stderr, "no key for the notes%s\n", again ? ": run once without --again first" : "");
        return 1;
    }
    program.vault().adopt(unlocked->key);
    const int today = inkmoss::dayNumber(backend.today());
    std::size_t noteBytes = 0;
    std::error_code left;
    if (!again) {
        std::filesystem::remove_all(dir, left);
        std::filesystem::create_directories(std::filesystem::path(inkmoss::wide(run + inkmoss::Text(inkmoss::ui::settings_folder))));
        std::ofstream(keyFile, std::ios::binary) << unlocked->replacement;
    }
    for (int n = 0; n < count; ++n) {
        const int day = today - n;
        const inkmoss::Date date = inkmoss::fromDayNumber(day);
        const inkmoss::Text folder = notes + "\\" + std::to_string(date.year);
        std::filesystem::create_directories(std::filesystem::path(inkmoss::wide(folder)));
        const std::string note = noteOfLength(day);
        noteBytes += note.size();
        if (again) continue;
        std::string bytes = note;
        const char* extension = ".rjb";
        if (n % 100 == 99) {
            bytes = *program.vault().seal(note);
            extension = ".rje";
        } else if (n % 20 == 19) {
            bytes = inkmoss::noteBytes(note, inkmoss::NoteEncoding::Utf8);
        }
        std::ofstream(std::filesystem::path(inkmoss::wide(folder + "\\" + inkmoss::dateText(date) + extension)),
                      std::ios::binary)
            << bytes;
    }

    program.start();
    if (!program.load(program.main())) return 1;
    pumpWaiting();
    inkmoss::JournalWindow& journal = program.journal();
    const SIZE_T before = privateBytes();

    const double asked = now();
    if (!program.load(journal)) return 1;
    const double shown = now();
    const HWND list = static_cast<inkmoss::Win32ControlPeer*>(journal.列表框1.peer())->handle();
    const HWND box = static_cast<inkmoss::Win32ControlPeer*>(journal.编辑框1.peer())->handle();
    const HWND preview = static_cast<inkmoss::Win32ControlPeer*>(journal.preview.peer())->handle();
    // The main window's answer while the journal indexes: every window of
    // the program shares the user-interface thread, so a key for the main
    // window waits as long as the thread is busy with what came before it.
    // Each turn of the message loop is timed.
    std::vector<double> answers;
    double marked = 0;
    const auto waitWhileProbing = [&] {
        const double turn = now();
        pumpWaiting();
        answers.push_back(now() - turn);
        if (!marked && journal.月历1.markedDays().size() >= static_cast<std::size_t>(count)) marked = now();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    };
    while (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) < count && now() - asked < 60000) waitWhileProbing();
    UpdateWindow(list);
    const double listed = now();
    while (!inkmoss::journal::allTitled(journal.index()) && now() - asked < 120000) waitWhileProbing();
    UpdateWindow(list);
    const double titled = now();
    while (!inkmoss::journal::allRead(journal.index()) && now() - asked < 120000) waitWhileProbing();
    const double indexed = now();
    if (!marked) marked = indexed;
    const SIZE_T after = privateBytes();

    std::size_t indexBytes = 0;
    for (const auto& entry : journal.index().entries())
        indexBytes += sizeof(inkmoss::journal::Entry) + entry->text.capacity() + entry->title.capacity() +
                      entry->path.capacity() + entry->name.capacity();

    std::printf("%d notes, %.1f MiB of text, %s\n", count, static_cast<double>(noteBytes) / (1 << 20),
                again ? "the title cache of the run before" : "a first run: no title cache");
    std::printf("window shown after              %8.1f ms\n", shown - asked);
    std::printf("every note listed by name at    %8.1f ms\n", listed - asked);
    std::printf("every note listed with title at %8.1f ms   goal <= 300 ms\n", titled - asked);
    std::printf("every day marked at             %8.1f ms   goal <= 1000 ms\n", marked - asked);
    std::printf("totals (every note counted) at  %8.1f ms   goal <= 1000 ms\n", titled - asked);
    std::printf("every note read (searchable) at %8.1f ms\n", indexed - asked);
    std::printf("main window answers, p95        %8.1f ms   goal <= 100 ms (max %.1f ms, %zu turns)\n",
                percentile95(answers), answers.empty() ? 0.0 : *std::max_element(answers.begin(), answers.end()),
                answers.size());
    std::printf("index                           %8.2f x the notes' text   goal <= 2 (%.1f MiB)\n",
                static_cast<double>(indexBytes) / static_cast<double>(noteBytes), static_cast<double>(indexBytes) / (1 << 20));
    std::printf("committed memory grew           %8.2f x the notes' text (%.1f MiB)\n",
                static_cast<double>(after - before) / static_cast<double>(noteBytes), static_cast<double>(after - before) / (1 << 20));

    // Each keystroke of a few searches, and the backspaces that undo them.
    // The first screen is the answer the keystroke waits for; every row
    // follows from the worker.
    std::vector<double> keys, everyRow, core, handler, listPaint, previewPaint;
    for (const wchar_t* word : {L"\x516C\x56ED", L"park", L"\x7EA2\x70E7\x8089", L"budget plan", L"xyzzy"}) {
        const std::size_t length = std::wcslen(word);
        std::wstring typed;
        for (std::size_t i = 0; i < 2 * length; ++i) {
            const wchar_t key = i < length ? word[i] : L'\b';
            if (key == L'\b')
                typed.pop_back();
            else
                typed += key;
            const auto rows = static_cast<LRESULT>(
                inkmoss::journal::listNotes(journal.index(), inkmoss::narrow(typed)).rows.size());
            // The search's first screen alone, as the keystroke computes it.
            const double computed = now();
            inkmoss::journal::listNotes(journal.index(), inkmoss::narrow(typed), {}, {24, 300});
            core.push_back(now() - computed);
            const double start = now();
            SendMessageW(box, WM_CHAR, key, 1);
            const double handled = now();
            UpdateWindow(list);
            const double listPainted = now();
            UpdateWindow(preview);
            keys.push_back(now() - start);
            handler.push_back(handled - start);
            listPaint.push_back(listPainted - handled);
            previewPaint.push_back(now() - listPainted);
            while (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) != rows && now() - start < 10000) {
                pumpWaiting();
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
            }
            UpdateWindow(list);
            everyRow.push_back(now() - start);
            pumpWaiting();
        }
    }
    std::printf("search keystroke, p95           %8.1f ms   goal <= 50 ms (median %.1f ms, max %.1f ms, %zu keys)\n",
                percentile95(keys), median(keys), *std::max_element(keys.begin(), keys.end()), keys.size());
    std::printf("search, every row listed, p95   %8.1f ms   (median %.1f ms, max %.1f ms)\n", percentile95(everyRow),
                median(everyRow), *std::max_element(everyRow.begin(), everyRow.end()));
    std::printf("  where a keystroke's time goes, median (p95): its first screen searched %.1f (%.1f) ms, the whole\n"
                "  handler (search, list, preview, calendar, totals) %.1f (%.1f) ms, the list painted %.1f (%.1f) ms,\n"
                "  the preview painted %.1f (%.1f) ms\n",
                median(core), percentile95(core), median(handler), percentile95(handler), median(listPaint),
                percentile95(listPaint), median(previewPaint), percentile95(previewPaint));

    // The handler's parts, each done again alone: the preview given a
    // note and its marks, the list given a screen of rows.
    std::vector<double> previewSet, marksSet, rowsSet, rowsWritten, workerStarted, editOnly;
    const inkmoss::journal::Listing screen =
        inkmoss::journal::listNotes(journal.index(), inkmoss::narrow(L"\x516C\x56ED"), {}, {24, 300});
    for (std::size_t i = 0; i < 20 && i < screen.notes.size(); ++i) {
        const inkmoss::Text& text = screen.notes[i]->text;
        const auto marks = inkmoss::journal::everyMatch(text, inkmoss::journal::searchWords(inkmoss::narrow(L"\x516C\x56ED")));
        double start = now();
        journal.preview.setText(text);
        previewSet.push_back(now() - start);
        start = now();
        journal.preview.setHighlights(marks);
        marksSet.push_back(now() - start);
        start = now();
        journal.列表框1.setRows(std::vector<inkmoss::ListRow>(screen.rows.begin() + (i % 2), screen.rows.end()));
        rowsWritten.push_back(now() - start);
        pumpWaiting();
        rowsSet.push_back(now() - start);
        // A worker started and nothing asked of it, as each keystroke starts
        // the search of the rest.
        start = now();
        backend.runInBackground([] {}, journal, [] {});
        workerStarted.push_back(now() - start);
        pumpWaiting();
    }
    // The list view's own calls that a write of rows makes, each alone,
    // over the rows the search found last.
    const auto rowCount = static_cast<WPARAM>(journal.列表框1.rows().size());
    struct ListCall {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<double> times;
    };
    ListCall calls[] = {
        {"LVM_SETITEMCOUNT", LVM_SETITEMCOUNT, rowCount, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL, {}},
        {"LVM_GETNEXTITEM (chosen)", LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED, {}},
        {"LVM_GETSELECTEDCOUNT", LVM_GETSELECTEDCOUNT, 0, 0, {}},
        {"LVM_GETNEXTITEM (focused)", LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED, {}},
        {"LVM_GETTOPINDEX", LVM_GETTOPINDEX, 0, 0, {}},
        {"LVM_GETCOUNTPERPAGE", LVM_GETCOUNTPERPAGE, 0, 0, {}},
        {"LVM_REDRAWITEMS (one row)", LVM_REDRAWITEMS, 0, 0, {}},
    };
    for (int i = 0; i < 20; ++i)
        for (ListCall& call : calls) {
            const double start = now();
            SendMessageW(list, call.message, call.wParam, call.lParam);
            call.times.push_back(now() - start);
            pumpWaiting();
        }
    std::printf("  the list view's calls alone, median (p95):");
    for (const ListCall& call : calls) std::printf(" %s %.1f (%.1f) ms;", call.name, median(call.times), percentile95(call.times));
    std::printf("\n");

    // The search box's own part of a keystroke: a character typed into a
    // plain edit box of the same window, which no handler answers.
    const HWND plain = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 100, 20, GetParent(box), nullptr, nullptr, nullptr);
    for (int i = 0; i < 20; ++i) {
        const double start = now();
        SendMessageW(plain, WM_CHAR, i < 10 ? L'a' : L'\b', 1);
        editOnly.push_back(now() - start);
    }
    DestroyWindow(plain);
    std::printf("  apart, median (p95): the preview's text %.1f (%.1f) ms, its marks %.1f (%.1f) ms, the list's rows %.1f (%.1f) ms\n",
                median(previewSet), percentile95(previewSet), median(marksSet), percentile95(marksSet), median(rowsSet),
                percentile95(rowsSet));
    std::printf("  the list's rows written, unpainted %.1f (%.1f) ms, a worker started %.1f (%.1f) ms, a character\n"
                "  typed into an edit box no handler answers %.1f (%.1f) ms\n",
                median(rowsWritten), percentile95(rowsWritten), median(workerStarted), percentile95(workerStarted),
                median(editOnly), percentile95(editOnly));

    for (const double until = now() + holdSeconds * 1000.0; now() < until;) {
        pumpWaiting();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return 0;
}
