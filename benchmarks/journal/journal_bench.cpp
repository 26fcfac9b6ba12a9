// The journal over years of notes: how long after the window is asked for
// the list holds every note, how long each keystroke of a search takes once
// the index is built, and the memory the index takes against the notes'
// own size. Prints figures; judges nothing.
//
//   journal_bench.exe [notes] [--hold seconds]
//
// One note a day back from today, about 2 KB of GB18030 each, in a folder a
// year under the notes folder. A keystroke is a WM_CHAR sent to the search
// box, timed until the list has painted the rows it leads to. --hold keeps
// the window on the screen afterwards, for a picture of it.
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
#include "journal/journal_index.h"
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
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hold") == 0 && i + 1 < argc)
            holdSeconds = std::atoi(argv[++i]);
        else
            count = std::atoi(argv[i]);
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring dir = std::wstring(temp) + L"inkmoss-journal-bench-" + std::to_wstring(count);
    const inkmoss::Text run = inkmoss::narrow(dir);
    const inkmoss::Text notes = run + inkmoss::Text(inkmoss::ui::notes_folder);

    inkmoss::Win32Backend backend(run);
    const int today = inkmoss::dayNumber(backend.today());
    std::size_t noteBytes = 0;
    std::error_code left;
    std::filesystem::remove_all(dir, left);
    for (int n = 0; n < count; ++n) {
        const int day = today - n;
        const inkmoss::Date date = inkmoss::fromDayNumber(day);
        const inkmoss::Text folder = notes + "\\" + std::to_string(date.year);
        std::filesystem::create_directories(std::filesystem::path(inkmoss::wide(folder)));
        const std::string note = noteFor(day, 2000);
        noteBytes += note.size();
        std::ofstream(std::filesystem::path(inkmoss::wide(folder + "\\" + inkmoss::dateText(date) + ".rjb")), std::ios::binary) << note;
    }

    inkmoss::Inkmoss program(backend);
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
    while (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) < count && now() - asked < 60000) {
        pumpWaiting();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    UpdateWindow(list);
    const double listed = now();
    while (!inkmoss::journal::allRead(journal.index()) && now() - asked < 120000) {
        pumpWaiting();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    const double indexed = now();
    const SIZE_T after = privateBytes();

    std::size_t indexBytes = 0;
    for (const auto& entry : journal.index().entries())
        indexBytes += sizeof(inkmoss::journal::Entry) + entry->text.capacity() + entry->title.capacity() +
                      entry->path.capacity() + entry->name.capacity();

    std::printf("%d notes, %.1f MiB of text\n", count, static_cast<double>(noteBytes) / (1 << 20));
    std::printf("window shown after   %8.1f ms\n", shown - asked);
    std::printf("every note listed at %8.1f ms\n", listed - asked);
    std::printf("every note read at   %8.1f ms\n", indexed - asked);
    std::printf("index                %8.1f MiB (%.2f x the notes)\n", static_cast<double>(indexBytes) / (1 << 20),
                static_cast<double>(indexBytes) / static_cast<double>(noteBytes));
    std::printf("committed memory grew  %8.1f MiB (%.2f x the notes)\n", static_cast<double>(after - before) / (1 << 20),
                static_cast<double>(after - before) / static_cast<double>(noteBytes));

    // Each keystroke of a few searches, and the backspaces that undo them.
    std::vector<double> keys;
    for (const wchar_t* word : {L"\x516C\x56ED", L"park", L"\x7EA2\x70E7\x8089", L"budget plan", L"xyzzy"}) {
        const std::size_t length = std::wcslen(word);
        for (std::size_t i = 0; i < 2 * length; ++i) {
            const wchar_t key = i < length ? word[i] : L'\b';
            const double start = now();
            SendMessageW(box, WM_CHAR, key, 1);
            UpdateWindow(list);
            keys.push_back(now() - start);
            pumpWaiting();
        }
    }
    std::printf("search keystroke     %8.1f ms median, %.1f ms max, %zu keys\n", median(keys),
                *std::max_element(keys.begin(), keys.end()), keys.size());

    for (const double until = now() + holdSeconds * 1000.0; now() < until;) {
        pumpWaiting();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return 0;
}
