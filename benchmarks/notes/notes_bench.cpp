// Opening and saving large notes through the program against the bare system
// calls doing the same on the same text area: ReadFile of the note as UTF-16 +
// SetWindowTextW + a redraw for an open, GetWindowTextW + temporary file, flush and move
// of the UTF-16 for a save. The bare side converts nothing: the difference is
// what the program's GB18030 encoding and its safe replace cost. The program's
// saves keep what they wrote for the next save's look at the file, as the
// main window's do. An encrypted save (".rje") is set against the same bare
// calls with the one thing they cannot leave out, the sealing: AES-256-GCM
// of the UTF-16 on CNG under a ready key, header and body written as they
// come. Then the
// font command "T" on a 1 MiB note, from the press of OK in the font dialog
// to its end, against one WM_SETFONT of the same change on the same text.
// Prints medians and ratios; judges nothing.
//
//   notes_bench.exe [rounds [saves]]
//
// "saves" measures the saves alone, on a note put in the text area once:
// the opens of 10 MiB take Wine half a minute each.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/crypto.h"
#include "benchmarks/win32_timing.h"
#include "composition/inkmoss.h"
#include "editor/main_window.h"
#include "documents/note_documents.h"
#include "platform/win32/control_peers.h"
#include "platform/win32/system_text.h"
#include "platform/win32/win32_backend.h"
#include "vault/vault.h"

namespace {

using inkmoss::Text;

using bench::median;
using bench::millisecondsOf;

// Diary-like GB18030 text: Chinese, ASCII and an emoji, CR LF line ends,
// cut where a character ends.
std::string noteOf(std::size_t bytes) {
    std::string note;
    for (int line = 0; note.size() < bytes; ++line)
        note += "\xBD\xF1\xCC\xEC\xCC\xEC\xC6\xF8\xC7\xE7 \x94\x39\xFC\x36 line " + std::to_string(line) +
                " of the diary\r\n";
    note.resize(note.rfind("\r\n", bytes) + 2);
    return note;
}

void rawOpen(HWND edit, const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    std::wstring units(static_cast<std::size_t>(size.QuadPart) / sizeof(wchar_t), L'\0');
    DWORD got = 0;
    ReadFile(file, units.data(), static_cast<DWORD>(units.size() * sizeof(wchar_t)), &got, nullptr);
    CloseHandle(file);
    SetWindowTextW(edit, units.c_str());
    // The program shows a written text at once; so does this side.
    RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void rawSave(HWND edit, const std::wstring& path) {
    std::wstring units(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    units.resize(static_cast<std::size_t>(GetWindowTextW(edit, units.data(), static_cast<int>(units.size()))));
    const std::wstring temporary = path + L".raw-new";
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, units.data(), static_cast<DWORD>(units.size() * sizeof(wchar_t)), &written, nullptr);
    FlushFileBuffers(file);
    CloseHandle(file);
    MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// The bare save, sealed: the platform's AES-256-GCM (the program's own CNG
// calls) over the units, written as header and body.
void rawSealedSave(HWND edit, const std::wstring& path, inkmoss::Crypto& crypto, const std::string& key) {
    std::wstring units(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    units.resize(static_cast<std::size_t>(GetWindowTextW(edit, units.data(), static_cast<int>(units.size()))));
    const std::string header = *crypto.random(inkmoss::Crypto::kNonceBytes);
    const std::optional<std::string> body = crypto.seal(
        key, header, header, std::string_view(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(wchar_t)));
    const std::wstring temporary = path + L".raw-new";
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, header.data(), static_cast<DWORD>(header.size()), &written, nullptr);
    WriteFile(file, body->data(), static_cast<DWORD>(body->size()), &written, nullptr);
    FlushFileBuffers(file);
    CloseHandle(file);
    MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// When OK was pressed in the font dialog: what follows is what the user
// waits for.
LARGE_INTEGER okPressed{};
// The size typed into the dialog before OK: it opens on the note's own.
wchar_t sizeChosen[4] = L"12";

// Types the size and presses OK in the font dialog the moment it shows.
void CALLBACK pressOk(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM) -> BOOL {
            wchar_t name[8] = {};
            GetClassNameW(hwnd, name, 8);
            if (!IsWindowVisible(hwnd) || std::wstring_view(name) != L"#32770") return TRUE;
            constexpr int kSizeBox = 0x472;  // the dialog template's size combo box, cmb3
            const HWND sizes = GetDlgItem(hwnd, kSizeBox);
            SendMessageW(sizes, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(sizeChosen));
            SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(kSizeBox, CBN_SELCHANGE), reinterpret_cast<LPARAM>(sizes));
            QueryPerformanceCounter(&okPressed);
            PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
            return FALSE;
        },
        0);
}

double millisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The font command with the other size chosen in its dialog, and one
// WM_SETFONT making the same change by itself, in turns; each changes the
// size, so each lays the whole note out anew. (The dialog opens on the
// note's own font: OK alone would change nothing and measure nothing.)
void fontCommand(inkmoss::Inkmoss& program, HWND edit, int rounds) {
    inkmoss::MainWindow& main = program.main();
    inkmoss::DialogProperties& properties = main.通用对话框1.dialog();
    properties.fontName = "SimSun";
    std::vector<double> command, raw;
    for (int round = 0; round < rounds; ++round) {
        // Sizes the dialog lists, so it can choose them.
        properties.fontSize = 12 + 2 * (round % 2);
        swprintf(sizeChosen, std::size(sizeChosen), L"%d", properties.fontSize);
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, pressOk);
        SendMessageW(static_cast<inkmoss::Win32ControlPeer*>(main.超级按钮_关闭4.peer())->handle(), BM_CLICK, 0, 0);
        command.push_back(millisecondsSince(okPressed));
        KillTimer(nullptr, timer);

        // The size the next command chooses, made by hand.
        const auto programs = static_cast<WPARAM>(SendMessageW(edit, WM_GETFONT, 0, 0));
        LOGFONTW next{};
        GetObjectW(reinterpret_cast<HFONT>(programs), sizeof(next), &next);
        next.lfHeight = MulDiv(next.lfHeight, 12 + 2 * ((round + 1) % 2), properties.fontSize);
        const HFONT font = CreateFontIndirectW(&next);
        raw.push_back(millisecondsOf([&] { SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }));
        // The program's font back in place before the hand-made one goes.
        SendMessageW(edit, WM_SETFONT, programs, FALSE);
        DeleteObject(font);
    }
    std::printf("\n%-8s %12s %12s %8s\n", "note", "font_ms", "setfont_ms", "ratio");
    std::printf("%-8s %12.1f %12.1f %8.2f\n", "1 MiB", median(command), median(raw), median(command) / median(raw));
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const bool savesOnly = argc > 2 && std::string_view(argv[2]) == "saves";
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string dir = std::string(temp) + "inkmoss-notes-bench";
    std::filesystem::create_directories(dir);

    inkmoss::Win32Backend backend(dir);
    inkmoss::Inkmoss program(backend);
    program.start();
    if (!program.load(program.main())) return 1;
    inkmoss::Vault vault(backend.crypto());
    vault.adopt(inkmoss::Vault::create(backend.crypto(), "bench", inkmoss::key_block::kLeastCost)->key);
    inkmoss::Control& area = program.main().编辑框1;
    const HWND edit = static_cast<inkmoss::Win32ControlPeer*>(area.peer())->handle();

    const std::string rawKey = *backend.crypto().random(inkmoss::Crypto::kKeyBytes);
    std::printf("%-8s %12s %12s %8s %12s %12s %8s %12s %12s %8s\n", "note", "open_ms", "raw_open_ms", "ratio", "save_ms",
                "raw_save_ms", "ratio", "sealed_ms", "raw_seal_ms", "ratio");
    for (const std::size_t size : {std::size_t{1} << 20, std::size_t{10} << 20}) {
        const std::string note = noteOf(size);
        const std::string source = dir + "\\source.txt";
        std::ofstream(source, std::ios::binary) << note;
        const std::wstring rawSource = inkmoss::wide(dir + "\\source.utf16");
        const std::wstring units = inkmoss::wide(note);
        std::ofstream(std::filesystem::path(rawSource), std::ios::binary)
            .write(reinterpret_cast<const char*>(units.data()), static_cast<std::streamsize>(units.size() * sizeof(wchar_t)));
        const std::string target = dir + "\\target.RJB";
        const std::wstring rawTarget = inkmoss::wide(dir + "\\target.utf16");
        const std::string sealedTarget = dir + "\\target.RJE";
        const std::wstring rawSealedTarget = inkmoss::wide(dir + "\\target.sealed");
        std::vector<double> open, rawOpened, save, rawSaved, sealed, rawSealed;
        inkmoss::DiskState written;
        if (savesOnly) area.setText(inkmoss::readNote(backend, source)->text);
        // Taking turns, so a drift of the machine touches both sides alike.
        for (int round = 0; round < rounds; ++round) {
            if (!savesOnly) {
                open.push_back(millisecondsOf([&] { area.setTextUndoably(inkmoss::readNote(backend, source)->text); }));
                rawOpened.push_back(millisecondsOf([&] { rawOpen(edit, rawSource); }));
            }
            save.push_back(millisecondsOf(
                [&] { inkmoss::storeNote(backend, target, area, inkmoss::NoteEncoding::Gb18030, &written); }));
            rawSaved.push_back(millisecondsOf([&] { rawSave(edit, rawTarget); }));
            sealed.push_back(millisecondsOf([&] { inkmoss::storeSealedNote(backend, sealedTarget, area, vault, &written); }));
            rawSealed.push_back(millisecondsOf([&] { rawSealedSave(edit, rawSealedTarget, backend.crypto(), rawKey); }));
        }
        std::printf("%-8s %12.1f %12.1f %8.2f %12.1f %12.1f %8.2f %12.1f %12.1f %8.2f\n",
                    size == (1u << 20) ? "1 MiB" : "10 MiB", savesOnly ? 0.0 : median(open),
                    savesOnly ? 0.0 : median(rawOpened), savesOnly ? 0.0 : median(open) / median(rawOpened),
                    median(save), median(rawSaved), median(save) / median(rawSaved), median(sealed), median(rawSealed), median(sealed) / median(rawSealed));
    }
    if (!savesOnly) {
        const std::string fontNote = dir + "\\font.txt";
        std::ofstream(fontNote, std::ios::binary) << noteOf(std::size_t{1} << 20);
        area.setText(inkmoss::readNote(backend, fontNote)->text);
        fontCommand(program, edit, rounds);
    }

    // The program made its run directory the current one.
    SetCurrentDirectoryA(temp);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
