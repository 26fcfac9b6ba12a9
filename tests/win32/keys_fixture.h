#pragma once
// The windows that ask for a new password, on the real platform: the
// settings they write, and the new password typed twice as the keyboard
// delivers it.
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/profile.h"
#include "app/ui_texts.h"
#include "keys/new_password_form.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {

// Every window of this thread given the keyboard while it lives. On Windows
// the keyboard goes where the program puts it and stays; the window manager
// under test answers the lock window's going on its own time and may hand
// the activation back to the main window after a question has shown, so
// what the program did is read here rather than where the keyboard ends.
class KeyboardGiven {
public:
    KeyboardGiven() : hook_(SetWindowsHookExW(WH_CALLWNDPROC, seen, nullptr, GetCurrentThreadId())) { given().clear(); }
    ~KeyboardGiven() { UnhookWindowsHookEx(hook_); }
    KeyboardGiven(const KeyboardGiven&) = delete;
    KeyboardGiven& operator=(const KeyboardGiven&) = delete;

    bool to(HWND window) const { return std::ranges::find(given(), window) != given().end(); }

private:
    // A hook procedure has no context of its own.
    static std::vector<HWND>& given() {
        static std::vector<HWND> windows;
        return windows;
    }
    static LRESULT CALLBACK seen(int code, WPARAM wParam, LPARAM lParam) {
        const auto& call = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && call.message == WM_SETFOCUS) given().push_back(call.hwnd);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_;
};

class KeysProgram : public MainWindowProgram {
protected:
    Text passwordFile() const { return dir + std::string(ui::password_file); }
    void putSettings(const std::string& bytes) {
        makeFolder(dir + std::string(ui::settings_folder));
        writeFile(passwordFile(), bytes);
    }
    // What the settings keep under `key`.
    std::string stored(std::string_view key) const { return profileRead(fileBytes(passwordFile()).value_or(""), "ZH", key); }
    // How the password the settings keep answers `password`.
    Vault::Attempt::Outcome opens(std::string_view password) const {
        return Vault::attempt(backend->crypto(), password, stored("MM"), kCheapCost).outcome;
    }
    // `password` into the form's entry and, unless told otherwise, the same
    // again into its repeat.
    void fillNewPassword(const NewPasswordForm& form, std::wstring_view password) { fillNewPassword(form, password, password); }
    void fillNewPassword(const NewPasswordForm& form, std::wstring_view password, std::wstring_view repeated) {
        type(form.passwordEntry, password);
        type(form.repeatEntry, repeated);
    }
    void press(const Control& button) { SendMessageW(child(button), BM_CLICK, 0, 0); }
    // Unlocked with the key of a block for "pw" the settings keep, beside
    // a recovery block, so the lock window asks for "pw" and it opens the
    // same key.
    void openMainWithPassword() {
        const std::optional<Vault::Attempt> made = Vault::create(backend->crypto(), "pw", kCheapCost);
        putSettings("[ZH]\r\nMM=" + made->replacement + "\r\nHF=recovery block\r\n");
        program->start();
        program->vault().adopt(made->key);
        ASSERT_TRUE(program->load(main()));
        pump();
    }

    // The question about a weak password that pressing `button` asks,
    // answered 换一个: its texts, and whether 换一个 had the keyboard, so
    // Enter would take it.
    struct WeakQuestion {
        std::vector<Text> texts;
        bool anotherHasTheKeyboard = false;
        bool says(std::string_view text) const { return std::ranges::find(texts, Text(text)) != texts.end(); }
    };
    WeakQuestion chooseAnotherWhenAsked(const Control& button) {
        WeakQuestion asked;
        WhenShown question(L"#32770", [&](HWND found) {
            asked.texts = textsOf(found);
            asked.anotherHasTheKeyboard = GetFocus() == GetDlgItem(found, IDCANCEL);
            PostMessageW(found, WM_COMMAND, IDCANCEL, 0);
        });
        press(button);
        pumpUntil([&] { return question.seen() && !questionShown(); }, 5000);
        return asked;
    }
    // Whether `entry` has the keyboard with its first `length` characters
    // selected, to be typed over.
    static bool selectedForRetyping(const Control& entry, DWORD length) {
        DWORD from = 1, to = 0;
        SendMessageW(child(entry), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        return GetFocus() == child(entry) && from == 0 && to == length;
    }
};

}  // namespace inkmoss
