#include "tests/lock_fixture.h"

#include <cctype>

#include "app/settings.h"
#include "keys/forgotten_password_window.h"

namespace inkmoss {
namespace {

// A diary whose password is "old secret", with its recovery code kept and
// two notes sealed under the old password.
class ForgottenPasswordTest : public LockFixture {
protected:
    ForgottenPasswordTest() {
        Vault::Attempt created = *Vault::create(backend->crypto(), "old secret", kCheapCost);
        Vault::Recovery recovery = *Vault::makeRecovery(backend->crypto(), *created.key, kCheapCost);
        code = recovery.code;
        oldBlock = created.replacement;
        recoveryBlock = recovery.stored;
        settings = "[ZH]\r\nMM=" + created.replacement + "\r\nHF=" + recovery.stored + "\r\n";
        putFile(ui::password_file, settings);
        Vault old(backend->crypto(), kCheapCost);
        old.adopt(created.key);
        putFile("\\a.rje", *old.seal("first note"));
        putFile("\\b.rje", *old.seal("second note"));
    }

    ForgottenPasswordWindow& forgotten() { return program->forgotten(); }
    std::string stored(std::string_view key) const {
        const std::optional<std::string> file = fileBytes(ui::password_file);
        return file ? profileRead(*file, "ZH", key) : std::string();
    }
    std::optional<std::string> forgottenNotice() {
        if (!forgotten().closeNotice.visible()) return std::nullopt;
        return forgotten().closeNotice.text();
    }
    void openForgotten() {
        start();
        ASSERT_TRUE(lock().forgotLink.visible());
        backend->click(lock().forgotLink);
        ASSERT_TRUE(forgotten().loaded());
    }
    void fillIn(std::string_view typedCode, std::string_view password, std::string_view repeated) {
        backend->type(forgotten().codeEntry, typedCode);
        backend->type(forgotten().passwordEntry, password);
        backend->type(forgotten().repeatEntry, repeated);
    }
    void unlockWith(std::string_view password) {
        start();
        backend->type(lock().编辑框2, password);
        backend->click(lock().超级按钮1);
        backend->runPending();
    }

    std::string code;
    std::string oldBlock;
    std::string recoveryBlock;
    std::string settings;  // the settings file as it was before
};

// The code as a person might type it back: small letters, spaces for the
// hyphens.
std::string typedLoosely(std::string code) {
    for (char& c : code) c = c == '-' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

TEST_F(ForgottenPasswordTest, TheRightCodeSetsANewPasswordAndUnlocksAsThePasswordWould) {
    openForgotten();
    fillIn(typedLoosely(code), "new secret", "new secret");
    backend->click(forgotten().confirmButton);
    EXPECT_TRUE(backend->peerOf(forgotten()).waiting) << "the code is derived on a worker";
    EXPECT_FALSE(forgotten().confirmButton.enabled());
    forgotten().confirmButton.fire();  // a second press starts nothing
    backend->pressEnter();
    backend->runPending();
    EXPECT_EQ(backend->backgroundWork, 1);
    EXPECT_FALSE(forgotten().loaded());
    EXPECT_TRUE(program->vault().unlocked());
    EXPECT_TRUE(lock().外形框1.visible()) << "the same progress as a password's unlock";
    EXPECT_FALSE(lock().forgotLink.visible());
    backend->advance(4500);
    ASSERT_TRUE(program->main().loaded());
    EXPECT_FALSE(lock().loaded());

    // Every note written under the old password opens with this unlock.
    for (const auto& [name, words] : {std::pair{"\\a.rje", "first note"}, std::pair{"\\b.rje", "second note"}}) {
        const Vault::Opened opened = program->vault().open(*fileBytes(name));
        EXPECT_EQ(opened.outcome, Vault::Opened::Outcome::Text) << name;
        EXPECT_EQ(opened.text, words) << name;
    }
    const std::string newBlock = stored("MM");
    EXPECT_TRUE(Vault::isKeyBlock(newBlock));
    EXPECT_NE(newBlock, oldBlock);
    EXPECT_EQ(stored("HF"), recoveryBlock) << "the recovery block stays beside the new password's";

    // The old password no longer opens; the new one does; the code still does.
    restart();
    unlockWith("old secret");
    EXPECT_EQ(notice(), std::string(ui::wrong_password));
    EXPECT_FALSE(program->vault().unlocked());
    restart();
    unlockWith("new secret");
    EXPECT_TRUE(program->vault().unlocked());
    EXPECT_EQ(program->vault().open(*fileBytes("\\a.rje")).text, "first note");
    EXPECT_EQ(Vault::recover(backend->crypto(), code, stored("HF"), "third", kCheapCost).outcome,
              Vault::Attempt::Outcome::Unlocked);
}

// Whatever is refused writes nothing and unlocks nothing, and the window
// stays for another try.
TEST_F(ForgottenPasswordTest, WhatIsRefusedWritesNothing) {
    std::string otherCode = code;
    otherCode[0] = otherCode[0] == '2' ? '3' : '2';
    const struct {
        const char* what;
        std::string code;
        const char* password;
        const char* repeated;
        std::string_view notice;
    } cases[] = {
        {"another code", otherCode, "new secret", "new secret", ui::forgotten_wrong_code},
        {"a code a symbol short", code.substr(1), "new secret", "new secret", ui::forgotten_wrong_code},
        {"a code a symbol long", code + "2", "new secret", "new secret", ui::forgotten_wrong_code},
        {"a character no code has", "0" + code.substr(1), "new secret", "new secret", ui::forgotten_wrong_code},
        {"no code", "", "new secret", "new secret", ui::forgotten_enter_code},
        {"no new password", code, "", "", ui::forgotten_enter_password},
        {"two different passwords", code, "new secret", "new secret!", ui::forgotten_mismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        openForgotten();
        fillIn(c.code, c.password, c.repeated);
        backend->click(forgotten().confirmButton);
        backend->runPending();
        EXPECT_EQ(forgottenNotice(), std::string(c.notice));
        EXPECT_TRUE(forgotten().loaded());
        EXPECT_TRUE(forgotten().confirmButton.enabled());
        EXPECT_FALSE(program->vault().unlocked());
        EXPECT_FALSE(lock().外形框1.visible());
        EXPECT_EQ(fileBytes(ui::password_file), settings);
    }
    // The old password still opens after them all.
    restart();
    unlockWith("old secret");
    EXPECT_TRUE(program->vault().unlocked());
}

// A weak new password is asked about, never refused. 换一个, the default
// and what a lock chooses, derives and writes nothing and puts the keyboard
// back on the password, selected; 仍然使用 sets it.
TEST_F(ForgottenPasswordTest, AWeakNewPasswordIsAskedAbout) {
    for (const WeakNewPassword& c : kWeakNewPasswords) {
        SCOPED_TRACE(c.what);
        restart();
        backend->eitherAnswers[Text(ui::weak_password_question)] = c.answer != WeakAnswer::Another;
        openForgotten();
        fillIn(code, c.password, c.password);
        // The session locks: every window is told.
        if (c.answer == WeakAnswer::Lock)
            backend->whileModal = [this] {
                lock().onAway();
                forgotten().onAway();
            };
        backend->click(forgotten().confirmButton);
        backend->runPending();
        EXPECT_EQ(askedAboutWeakPassword(), c.asked);
        const bool set = !c.asked || c.answer == WeakAnswer::UseAnyway;
        EXPECT_EQ(program->vault().unlocked(), set);
        EXPECT_EQ(backend->backgroundWork, set ? 1 : 0) << "derived only once taken";
        if (set) {
            EXPECT_FALSE(forgotten().loaded());
            EXPECT_EQ(Vault::attempt(backend->crypto(), c.password, stored("MM"), kCheapCost).outcome,
                      Vault::Attempt::Outcome::Unlocked);
            continue;
        }
        EXPECT_EQ(fileBytes(ui::password_file), settings);
        ASSERT_TRUE(forgotten().loaded()) << "the window stays for another password";
        EXPECT_EQ(forgotten().focus(), &forgotten().passwordEntry);
        EXPECT_EQ(forgotten().passwordEntry.editView(), kWholeTextSelected);
        EXPECT_TRUE(forgotten().confirmButton.enabled());
    }
}

// "忘记密码？" is offered only where a code can help: a registered password
// with a recovery block, and never while the unlock runs.
TEST_F(ForgottenPasswordTest, TheLinkShowsOnlyWithARecoveryBlock) {
    const std::string passwordOnly = "[ZH]\r\nMM=" + oldBlock + "\r\n";
    const struct {
        const char* what;
        std::optional<std::string> file;
        bool shown;
    } cases[] = {
        {"password and code", settings, true},
        {"a password without a code", passwordOnly, false},
        {"no password", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(hostPath("\\配置"));
        if (c.file) putFile(ui::password_file, *c.file);
        restart();
        start();
        EXPECT_EQ(lock().forgotLink.visible(), c.shown);
    }
    // Locked again during the progress, the lock window offers it again.
    putFile(ui::password_file, settings);
    restart();
    unlockWith("old secret");
    EXPECT_FALSE(lock().forgotLink.visible());
    lock().onAway();
    EXPECT_TRUE(lock().forgotLink.visible());
}

// A recovery block that went missing after the window opened: nothing is
// derived and nothing written.
TEST_F(ForgottenPasswordTest, ADiaryWithoutARecoveryBlockWritesNothing) {
    openForgotten();
    const std::string withoutCode = "[ZH]\r\nMM=" + oldBlock + "\r\n";
    putFile(ui::password_file, withoutCode);
    fillIn(code, "new secret", "new secret");
    backend->click(forgotten().confirmButton);
    backend->runPending();
    EXPECT_EQ(forgottenNotice(), std::string(ui::forgotten_no_code));
    EXPECT_EQ(fileBytes(ui::password_file), withoutCode);
    EXPECT_FALSE(program->vault().unlocked());
}

// Should the new block not reach the disk, nothing unlocks: the old block
// stays, and the code, still valid, can be tried again.
TEST_F(ForgottenPasswordTest, AFailedWriteUnlocksNothing) {
    openForgotten();
    fillIn(code, "new secret", "new secret");
    backend->click(forgotten().confirmButton);
    backend->failFileCall = backend->fileCalls + 2;  // the settings file read after the folder made
    backend->runPending();
    EXPECT_EQ(forgottenNotice(), std::string(ui::password_not_saved));
    EXPECT_FALSE(program->vault().unlocked());
    EXPECT_EQ(fileBytes(ui::password_file), settings);
    backend->click(forgotten().confirmButton);
    backend->runPending();
    EXPECT_FALSE(forgotten().loaded());
    EXPECT_TRUE(program->vault().unlocked());
}

// Enter in the window tries the code; it never reaches the lock window's
// unlock. Esc gives up and takes the typed code along.
TEST_F(ForgottenPasswordTest, EnterTriesTheCodeAndEscGivesUp) {
    openForgotten();
    fillIn(code, "new secret", "new secret");
    backend->pressEscape(forgotten());
    backend->runPending();
    EXPECT_FALSE(forgotten().loaded());
    EXPECT_EQ(fileBytes(ui::password_file), settings);
    EXPECT_TRUE(lock().loaded());

    backend->click(lock().forgotLink);
    ASSERT_TRUE(forgotten().loaded());
    EXPECT_TRUE(forgotten().codeEntry.text().empty()) << "nothing typed before is kept";
    fillIn(code, "new secret", "new secret");
    backend->pressEnter();
    backend->runPending();
    EXPECT_NE(notice(), std::string(ui::wrong_password));
    EXPECT_TRUE(program->vault().unlocked());
    EXPECT_NE(stored("MM"), oldBlock);
}

}  // namespace
}  // namespace inkmoss
