#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "composition/inkmoss.h"
#include "app/ui_texts.h"
#include "about/about_window.h"
#include "editor/main_window.h"
#include "keys/recovery_window.h"
#include "lock/lock_window.h"
#include "app/profile.h"
#include "vault/vault.h"
#include "platform/headless/headless_backend.h"

namespace inkmoss {

// Key blocks made in the suites cost this: the real derivation at the least
// cost a block may ask for, cheap enough for hundreds of unlocks. The
// program's own cost has a test of its own.
inline constexpr Vault::Cost kCheapCost = key_block::kLeastCost;

// The question a weak new password meets, as the tests answer it: a table
// of passwords and answers the windows that ask for a new password share.
enum class WeakAnswer { UseAnyway, Another, Lock };
struct WeakNewPassword {
    const char* what;
    const char* password;
    WeakAnswer answer;
    bool asked;
};
inline constexpr WeakNewPassword kWeakNewPasswords[] = {
    {"seven characters, another", "seven77", WeakAnswer::Another, true},
    {"digits only, another", "1234567890", WeakAnswer::Another, true},
    {"a lock while asked, the user about to keep it", "seven77", WeakAnswer::Lock, true},
    {"seven characters, kept", "seven77", WeakAnswer::UseAnyway, true},
    {"eight characters", "eight888", WeakAnswer::Another, false},
};

// A fresh run directory per test, and a program on the headless platform.
class LockFixture : public ::testing::Test {
protected:
    LockFixture() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir = std::filesystem::temp_directory_path() / ("inkmoss-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        restart();
    }
    ~LockFixture() override { std::filesystem::remove_all(dir); }

    // A new run of the program on the same run directory, not yet started.
    void restart() {
        program.reset();
        backend = std::make_unique<HeadlessBackend>(dir);
        // The suites register short passwords: the user keeps them whenever
        // the program calls one weak.
        backend->eitherAnswers[Text(ui::weak_password_question)] = true;
        program = std::make_unique<Inkmoss>(*backend, kCheapCost);
    }
    void start() { program->start(); }
    LockWindow& lock() { return program->lock(); }

    std::filesystem::path hostPath(std::string_view tail) const {
        std::string path = dir.string() + std::string(tail);
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }
    void putFile(std::string_view tail, const std::string& bytes) const {
        std::filesystem::create_directories(hostPath(tail).parent_path());
        std::ofstream(hostPath(tail), std::ios::binary) << bytes;
    }
    std::optional<std::string> fileBytes(std::string_view tail) const {
        std::ifstream in(hostPath(tail), std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // A diary whose recovery code was shown before unless told otherwise, so
    // the suites unlock without the code's window; its block is no real one.
    void storePassword(const std::string& value, bool codeShown = true) const {
        putFile(ui::password_file, "[ZH]\r\nMM=" + value + "\r\n" + (codeShown ? "HF=shown before\r\n" : ""));
    }
    // After a registration: the user keeps the code the window shows.
    void keepRecoveryCode() {
        RecoveryWindow& window = program->recovery();
        ASSERT_TRUE(window.loaded());
        backend->click(window.keptBox);
        backend->click(window.goOnButton);
        backend->runPending();
    }
    // What the settings keep for the password.
    std::string storedPassword() const {
        const std::optional<std::string> file = fileBytes(ui::password_file);
        return file ? profileRead(*file, "ZH", "MM") : std::string();
    }
    // Starts with a stored password and unlocks: the clock then stands at
    // the moment of the unlock. Unless a test stored another, the password
    // "pw" is kept as a key block, so no question about a password once kept
    // in plain text follows the hand-over.
    void startAndUnlock() {
        if (storedPassword().empty()) storePassword(Vault::create(backend->crypto(), "pw", kCheapCost)->replacement);
        start();
        backend->type(lock().编辑框2, "pw");
        backend->click(lock().超级按钮1);
        backend->runPending();
    }

    // An encrypted document of `plain` under the password "pw", which the
    // settings then keep as a key block if they held none.
    std::string sealedForPassword(std::string_view plain) {
        if (!Vault::isKeyBlock(storedPassword()))
            storePassword(Vault::create(backend->crypto(), "pw", kCheapCost)->replacement);
        Vault vault(backend->crypto(), kCheapCost);
        vault.adopt(Vault::attempt(backend->crypto(), "pw", storedPassword(), kCheapCost).key);
        return *vault.seal(plain);
    }
    void putSealed(std::string_view tail, std::string_view plain) { putFile(tail, sealedForPassword(plain)); }
    // What an encrypted file holds, opened with "pw"; a file that is not
    // encrypted comes back marked, so it never passes for the text.
    std::optional<std::string> unsealed(const std::optional<std::string>& bytes) {
        if (!bytes) return std::nullopt;
        if (!Vault::isSealed(*bytes)) return "(plain) " + *bytes;
        const Vault::Opened opened = Vault(backend->crypto()).open(*bytes, "pw");
        if (opened.outcome != Vault::Opened::Outcome::Text) return "(refused)";
        return opened.text;
    }

    // Whether the question about a weak password was asked, with the
    // program's own two answers.
    bool askedAboutWeakPassword() const {
        for (const MessageBoxCall& box : backend->boxes)
            if (box.text == ui::weak_password_question) {
                EXPECT_EQ(box.buttons, (std::vector<Text>{Text(ui::weak_use_anyway), Text(ui::weak_choose_another)}));
                return true;
            }
        return false;
    }

    // The text of the notice if it is showing, nullopt otherwise.
    std::optional<std::string> notice() { 
        if (!lock().超级按钮_关闭9.visible()) return std::nullopt;
        return lock().超级按钮_关闭9.text();
    }

    std::filesystem::path dir;
    std::unique_ptr<HeadlessBackend> backend;
    std::unique_ptr<Inkmoss> program;
};

}  // namespace inkmoss
