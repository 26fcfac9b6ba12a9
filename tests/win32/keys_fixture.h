#pragma once
// The windows that ask for a new password, on the real platform: the
// settings they write, and the new password typed twice as the keyboard
// delivers it.
#include <windows.h>

#include <string>
#include <string_view>

#include "app/profile.h"
#include "app/ui_texts.h"
#include "keys/new_password_form.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {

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
};

}  // namespace inkmoss
