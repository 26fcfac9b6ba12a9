// Keystroke-to-paint latency of the text area while drafts of a large note
// are written, against the same typing with drafts switched off. Prints the
// median, the 95th percentile and the maximum of each; judges nothing.
//
//   typing_bench.exe [keystrokes]
//
// A keystroke is a WM_CHAR posted to the text area at the end of the note,
// every 60 ms, timed until the text area has painted it. With drafts on, the
// draft's timer fires as each key arrives, so a draft write of the whole note
// is under way on the worker while the key is handled: "on" is timed from the
// post, "on+copy" from just before the timer fired, which adds the copy of
// the text the timer takes on the user-interface thread (in use that copy
// comes once after a 2 s pause and at most once per 30 s of typing). With
// drafts off, the draft timers are stopped after every key. The two sides
// take turns, 25 keystrokes at a time, so a drift of the machine touches both.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "composition/inkmoss.h"
#include "editor/main_window.h"
#include "platform/win32/control_peers.h"
#include "platform/win32/system_text.h"
#include "platform/win32/win32_backend.h"
#include "benchmarks/win32_timing.h"

namespace {

using bench::now;

// When the text area last finished painting.
double lastPaint = 0;
WNDPROC editProcedure = nullptr;

LRESULT CALLBACK timedEdit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcW(editProcedure, hwnd, message, wParam, lParam);
    if (message == WM_PAINT) lastPaint = now();
    return result;
}

void pumpWaiting() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Handles messages for `ms`, as the program's loop would between keys.
void idle(double ms) {
    for (const double until = now() + ms; now() < until;) {
        pumpWaiting();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

// Diary-like GB18030 text, Chinese, ASCII and an emoji, CR LF line ends.
std::string noteOf(std::size_t bytes) {
    std::string note;
    for (int line = 0; note.size() < bytes; ++line)
        note += "\xBD\xF1\xCC\xEC\xCF\xC2\xD3\xEA\xC1\xCB \x94\x39\xFC\x36 line " + std::to_string(line) + "\r\n";
    note.resize(note.rfind("\r\n", bytes) + 2);
    return note;
}

struct Figures {
    std::vector<double> off, on, withCopy;
};

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

void print(const char* note, const char* side, const std::vector<double>& values) {
    std::printf("%-8s %-8s %10.2f %10.2f %10.2f\n", note, side, percentile(values, 0.5), percentile(values, 0.95),
                percentile(values, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
    const int keystrokes = argc > 1 ? std::max(25, std::atoi(argv[1])) : 200;
    constexpr int kTurn = 25;
    constexpr double kBetweenKeysMs = 60;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring dir = std::wstring(temp) + L"inkmoss-typing-bench";
    std::filesystem::create_directories(dir);

    inkmoss::Win32Backend backend(inkmoss::narrow(dir));
    inkmoss::Inkmoss program(backend);
    program.start();
    if (!program.load(program.main())) return 1;
    inkmoss::MainWindow& main = program.main();
    inkmoss::Control& area = main.编辑框1;
    const HWND edit = static_cast<inkmoss::Win32ControlPeer*>(area.peer())->handle();
    editProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(timedEdit)));

    std::printf("keystroke to paint in ms, %d keystrokes a side\n", keystrokes);
    std::printf("%-8s %-8s %10s %10s %10s\n", "note", "drafts", "median", "p95", "max");
    for (const std::size_t size : {std::size_t{1} << 20, std::size_t{10} << 20}) {
        area.setText(noteOf(size));
        const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit));
        SendMessageW(edit, EM_SETSEL, end, end);
        SendMessageW(edit, EM_SCROLLCARET, 0, 0);
        idle(500);
        Figures figures;
        for (int key = 0; key < 2 * keystrokes; ++key) {
            const bool drafts = (key / kTurn) % 2 == 1;
            idle(kBetweenKeysMs);
            const double beforeTimer = now();
            if (drafts) main.时钟2.fire();
            const double posted = now();
            PostMessageW(edit, WM_CHAR, L'a' + key % 26, 1);
            while (lastPaint < posted) {
                pumpWaiting();
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
            }
            if (drafts) {
                figures.on.push_back(lastPaint - posted);
                figures.withCopy.push_back(lastPaint - beforeTimer);
            } else {
                figures.off.push_back(lastPaint - posted);
            }
            // Only the benchmark's own timer fires: the draft timers the key
            // started stay still.
            main.时钟2.setPeriod(0);
            main.时钟3.setPeriod(0);
        }
        backend.finishBackgroundWrites();
        const char* name = size == (std::size_t{1} << 20) ? "1 MiB" : "10 MiB";
        print(name, "off", figures.off);
        print(name, "on", figures.on);
        print(name, "on+copy", figures.withCopy);
    }
    // The program made its run directory the current one.
    SetCurrentDirectoryW(temp);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
