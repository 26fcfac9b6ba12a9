#include "tests/lock_fixture.h"

#include "app/settings.h"
#include "keys/new_password_window.h"

namespace inkmoss {
namespace {

// A diary whose password "pw" an earlier version kept in plain text, and
// whose recovery code was shown before.
class NewPasswordTest : public LockFixture {
protected:
    NewPasswordTest() { putFile(ui::password_file, "[ZH]\r\nMM=pw\r\nHF=shown before\r\n"); }

    NewPasswordWindow& question() { return program->newPassword(); }
    std::string stored(std::string_view key) const {
        const std::optional<std::string> file = fileBytes(ui::password_file);
        return file ? profileRead(*file, "ZH", key) : std::string();
    }
    // Unlocks with `password` through to the hand-over.
    void unlockWith(std::string_view password) {
        start();
        backend->type(lock().编辑框2, password);
        backend->click(lock().超级按钮1);
        backend->runPending();
        backend->advance(4500);
    }
    std::optional<std::string> questionNotice() {
        if (!question().closeNotice.visible()) return std::nullopt;
        return question().closeNotice.text();
    }
    Vault::Attempt::Outcome opens(std::string_view password) {
        return Vault::attempt(backend->crypto(), password, stored("MM"), kCheapCost).outcome;
    }
};

TEST_F(NewPasswordTest, APlainPasswordIsReplacedAndANewOneAskedForOncePerRunUntilSet) {
    unlockWith("pw");
    ASSERT_TRUE(program->main().loaded());
    EXPECT_TRUE(Vault::isKeyBlock(stored("MM"))) << "migrated as before";
    EXPECT_FALSE(stored("GM").empty());
    ASSERT_TRUE(question().loaded()) << "asked once the diary is open";
    EXPECT_TRUE(backend->peerOf(question()).shown);
    const std::string note = *program->vault().seal("written with the old password");

    // "以后再说": not again this run, not even after a lock.
    backend->click(question().laterButton);
    backend->runPending();
    EXPECT_FALSE(question().loaded());
    program->main().lockByHand();
    backend->runPending();
    backend->type(lock().编辑框2, "pw");
    backend->click(lock().超级按钮1);
    backend->runPending();
    backend->advance(4500);
    ASSERT_TRUE(program->vault().unlocked());
    EXPECT_FALSE(question().loaded());

    // The next run asks again; Esc puts it off as "以后再说" does.
    restart();
    unlockWith("pw");
    ASSERT_TRUE(question().loaded());
    backend->pressEscape(question());
    backend->runPending();
    EXPECT_FALSE(question().loaded());
    EXPECT_EQ(opens("pw"), Vault::Attempt::Outcome::Unlocked);

    restart();
    unlockWith("pw");
    ASSERT_TRUE(question().loaded());
    backend->type(question().passwordEntry, "a better one");
    backend->type(question().repeatEntry, "a better one");
    backend->click(question().setButton);
    EXPECT_TRUE(backend->peerOf(question()).waiting) << "the new block is made on a worker";
    backend->runPending();
    EXPECT_FALSE(question().loaded());
    ASSERT_FALSE(backend->boxes.empty());
    EXPECT_EQ(backend->boxes.back().text, ui::new_password_done);
    EXPECT_EQ(opens("a better one"), Vault::Attempt::Outcome::Unlocked);
    EXPECT_EQ(opens("pw"), Vault::Attempt::Outcome::Wrong);
    EXPECT_TRUE(stored("GM").empty());
    EXPECT_EQ(stored("HF"), "shown before");
    EXPECT_EQ(program->vault().open(note).text, "written with the old password");

    // Set once, never asked again; every note still opens.
    restart();
    unlockWith("a better one");
    ASSERT_TRUE(program->vault().unlocked());
    EXPECT_FALSE(question().loaded());
    EXPECT_EQ(program->vault().open(note).text, "written with the old password");
}

// Whatever is refused writes nothing and the question stays.
TEST_F(NewPasswordTest, WhatIsRefusedWritesNothing) {
    unlockWith("pw");
    ASSERT_TRUE(question().loaded());
    const std::optional<std::string> before = fileBytes(ui::password_file);
    const struct {
        const char* what;
        const char* password;
        const char* repeated;
        std::string_view notice;
    } cases[] = {
        {"nothing typed", "", "", ui::forgotten_enter_password},
        {"two different passwords", "a better one", "a better two", ui::forgotten_mismatch},
        {"typed once", "a better one", "", ui::forgotten_mismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        question().passwordEntry.setText(c.password);
        question().repeatEntry.setText(c.repeated);
        backend->click(question().setButton);
        backend->runPending();
        EXPECT_EQ(questionNotice(), std::string(c.notice));
        EXPECT_TRUE(question().loaded());
        EXPECT_EQ(fileBytes(ui::password_file), before);
    }
}

// A weak new password is asked about, never refused. 换一个, the default,
// derives and writes nothing and puts the keyboard back on the password,
// selected; 仍然使用 sets it. A lock while it is asked takes the question
// away, nothing written.
TEST_F(NewPasswordTest, AWeakNewPasswordIsAskedAbout) {
    for (const WeakNewPassword& c : kWeakNewPasswords) {
        SCOPED_TRACE(c.what);
        putFile(ui::password_file, "[ZH]\r\nMM=pw\r\nHF=shown before\r\n");
        restart();
        backend->eitherAnswers[Text(ui::weak_password_question)] = c.answer != WeakAnswer::Another;
        unlockWith("pw");
        ASSERT_TRUE(question().loaded());
        const std::optional<std::string> before = fileBytes(ui::password_file);
        const int work = backend->backgroundWork;
        backend->type(question().passwordEntry, c.password);
        backend->type(question().repeatEntry, c.password);
        if (c.answer == WeakAnswer::Lock) backend->whileModal = [this] { program->main().lockByHand(); };
        backend->click(question().setButton);
        backend->runPending();
        EXPECT_EQ(askedAboutWeakPassword(), c.asked);
        const bool set = !c.asked || c.answer == WeakAnswer::UseAnyway;
        EXPECT_EQ(backend->backgroundWork, work + (set ? 1 : 0)) << "derived only once taken";
        EXPECT_EQ(question().loaded(), !set && c.answer != WeakAnswer::Lock);
        if (set) {
            EXPECT_EQ(opens(c.password), Vault::Attempt::Outcome::Unlocked);
            continue;
        }
        EXPECT_EQ(fileBytes(ui::password_file), before);
        if (c.answer == WeakAnswer::Lock) continue;
        EXPECT_EQ(question().focus(), &question().passwordEntry);
        EXPECT_EQ(question().passwordEntry.editView(), kWholeTextSelected);
        EXPECT_TRUE(question().setButton.enabled());
    }
}

// Only a password once kept in plain text is asked about: a key block from
// the start, or a recovery by code, sets no question.
TEST_F(NewPasswordTest, OnlyAPasswordOnceInPlainTextIsAskedAbout) {
    putFile(ui::password_file, "[ZH]\r\nMM=" + Vault::create(backend->crypto(), "pw", kCheapCost)->replacement +
                                   "\r\nHF=shown before\r\n");
    unlockWith("pw");
    ASSERT_TRUE(program->main().loaded());
    EXPECT_FALSE(question().loaded());
    EXPECT_TRUE(stored("GM").empty());

    // Marked, then recovered by code: the new password is the user's own.
    // The key goes before this run's crypto.
    Vault::Recovery recovery;
    {
        Vault::Attempt created = *Vault::create(backend->crypto(), "pw", kCheapCost);
        recovery = *Vault::makeRecovery(backend->crypto(), *created.key, kCheapCost);
        putFile(ui::password_file, "[ZH]\r\nMM=" + created.replacement + "\r\nHF=" + recovery.stored + "\r\nGM=1\r\n");
    }
    restart();
    start();
    backend->click(lock().forgotLink);
    ForgottenPasswordWindow& forgotten = program->forgotten();
    backend->type(forgotten.codeEntry, recovery.code);
    backend->type(forgotten.passwordEntry, "by the code");
    backend->type(forgotten.repeatEntry, "by the code");
    backend->click(forgotten.confirmButton);
    backend->runPending();
    backend->advance(4500);
    ASSERT_TRUE(program->main().loaded());
    EXPECT_FALSE(question().loaded());
    EXPECT_TRUE(stored("GM").empty());
}

// A lock takes the question away with the password it holds; the next
// unlock asks again.
TEST_F(NewPasswordTest, ALockTakesTheQuestionAway) {
    unlockWith("pw");
    ASSERT_TRUE(question().loaded());
    backend->type(question().passwordEntry, "half typed");
    program->main().lockByHand();
    backend->runPending();
    EXPECT_FALSE(question().loaded());
    backend->type(lock().编辑框2, "pw");
    backend->click(lock().超级按钮1);
    backend->runPending();
    backend->advance(4500);
    ASSERT_TRUE(question().loaded());
    EXPECT_TRUE(question().passwordEntry.text().empty());
}

}  // namespace
}  // namespace inkmoss
