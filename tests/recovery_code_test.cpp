#include "tests/lock_fixture.h"

#include <regex>

#include <functional>

#include "app/deployment.h"
#include "app/settings.h"
#include "tests/tray_items.h"
#include "keys/recovery_window.h"

namespace inkmoss {
namespace {

class RecoveryCodeTest : public LockFixture {
protected:
    RecoveryWindow& recovery() { return program->recovery(); }
    std::string storedRecovery() const {
        const std::optional<std::string> file = fileBytes(ui::password_file);
        return file ? profileRead(*file, "ZH", "HF") : std::string();
    }
    void registerPassword(std::string_view password) {
        start();
        backend->type(lock().编辑框3, password);
        backend->click(lock().超级按钮2);
        backend->runPending();
    }
    // The code as typed back: the groups the window shows, joined by hyphens.
    std::string shownCode() {
        std::string code = recovery().codeLines.text();
        code = std::regex_replace(code, std::regex("\r\n| "), "-");
        return code;
    }
    void tickAndGoOn() {
        backend->click(recovery().keptBox);
        backend->click(recovery().goOnButton);
        backend->runPending();
    }
};

TEST_F(RecoveryCodeTest, RegistrationShowsTheCodeAndStoresItsBlockOnlyOnceTicked) {
    registerPassword("a long secret");
    ASSERT_TRUE(recovery().loaded());
    EXPECT_TRUE(backend->peerOf(recovery()).shown);
    EXPECT_TRUE(std::regex_match(recovery().codeLines.text(),
                                 std::regex("([2-9A-HJKMNP-Z]{5} ){3}[2-9A-HJKMNP-Z]{5}\r\n([2-9A-HJKMNP-Z]{5} ){3}[2-9A-HJKMNP-Z]{5}")))
        << recovery().codeLines.text();
    EXPECT_TRUE(storedRecovery().empty()) << "no block for a code the user has not kept";
    const std::string passwordBlock = storedPassword();

    // Neither "继续" nor Esc gets past an unticked box; a second tick unticks.
    backend->click(recovery().goOnButton);
    backend->pressEscape(recovery());
    backend->runPending();
    EXPECT_TRUE(recovery().loaded());
    EXPECT_EQ(recovery().closeNotice.text(), ui::recovery_tick_first);
    backend->click(recovery().keptBox);
    backend->click(recovery().keptBox);
    backend->click(recovery().goOnButton);
    backend->runPending();
    EXPECT_TRUE(recovery().loaded());
    EXPECT_TRUE(storedRecovery().empty());

    const std::string code = shownCode();
    tickAndGoOn();
    EXPECT_FALSE(recovery().loaded());
    EXPECT_EQ(storedPassword(), passwordBlock) << "the password's block survives beside the code's";
    // The code shown opens the stored block: recovery sets a new password
    // that opens the same data key. The keys go before this run's crypto.
    {
        const Vault::Attempt recovered = Vault::recover(backend->crypto(), code, storedRecovery(), "another one", kCheapCost);
        ASSERT_EQ(recovered.outcome, Vault::Attempt::Outcome::Unlocked);
        const Vault::Attempt byPassword = Vault::attempt(backend->crypto(), "a long secret", passwordBlock, kCheapCost);
        Vault byCode(backend->crypto(), kCheapCost);
        byCode.adopt(recovered.key);
        Vault byOld(backend->crypto(), kCheapCost);
        byOld.adopt(byPassword.key);
        EXPECT_EQ(byOld.open(*byCode.seal("note")).text, "note");
    }

    // Kept once, never shown again.
    restart();
    start();
    backend->type(lock().编辑框2, "a long secret");
    backend->click(lock().超级按钮1);
    backend->runPending();
    EXPECT_FALSE(recovery().loaded());
}

TEST_F(RecoveryCodeTest, CopyPutsTheCodeOnTheClipboardAndSaveWritesItAsText) {
    registerPassword("a long secret");
    ASSERT_TRUE(recovery().loaded());
    backend->click(recovery().copyButton);
    EXPECT_EQ(backend->clipboard, recovery().codeLines.text());
    EXPECT_EQ(recovery().closeNotice.text(), ui::recovery_copied);

    backend->click(recovery().saveButton);
    EXPECT_EQ(recovery().closeNotice.text(), ui::recovery_save_cancelled);
    EXPECT_FALSE(fileBytes("\\code.txt"));

    backend->fileAnswers.push_back(dir.string() + "\\code.txt");
    backend->click(recovery().saveButton);
    ASSERT_EQ(backend->fileDialogs.size(), 2u);
    EXPECT_TRUE(backend->fileDialogs.back().save);
    EXPECT_EQ(recovery().closeNotice.text(), ui::recovery_saved);
    EXPECT_EQ(fileBytes("\\code.txt"), Text(ui::recovery_file_line) + "\r\n" + recovery().codeLines.text() + "\r\n");
}

// A diary from before the codes gets one at its next unlock, whether its
// password was kept as a key block or in plain text.
TEST_F(RecoveryCodeTest, AnUnlockWithoutARecoveryBlockShowsACodeOnce) {
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain" : "key block");
        std::filesystem::remove_all(hostPath("\\配置"));
        storePassword(plain ? std::string("pw") : Vault::create(backend->crypto(), "pw", kCheapCost)->replacement, false);
        restart();
        startAndUnlock();
        ASSERT_TRUE(recovery().loaded());
        EXPECT_TRUE(lock().外形框1.visible()) << "the unlock goes on beneath it";
        const std::string code = shownCode();
        tickAndGoOn();
        EXPECT_TRUE(Vault::isKeyBlock(storedPassword()));
        EXPECT_EQ(Vault::recover(backend->crypto(), code, storedRecovery(), "new one", kCheapCost).outcome,
                  Vault::Attempt::Outcome::Unlocked);

        restart();
        startAndUnlock();
        EXPECT_FALSE(recovery().loaded());
    }
}

// Should the block not reach the disk, the window stays, so the code the
// user kept is never one the settings lack.
TEST_F(RecoveryCodeTest, AFailedWriteKeepsTheWindow) {
    registerPassword("a long secret");
    ASSERT_TRUE(recovery().loaded());
    backend->click(recovery().keptBox);
    backend->failFileCall = backend->fileCalls + 2;  // the settings file read after the folder made
    backend->click(recovery().goOnButton);
    EXPECT_TRUE(recovery().loaded());
    EXPECT_EQ(recovery().closeNotice.text(), ui::recovery_not_stored);
    EXPECT_TRUE(storedRecovery().empty());
    backend->click(recovery().goOnButton);
    backend->runPending();
    EXPECT_FALSE(recovery().loaded());
    EXPECT_FALSE(storedRecovery().empty());
}

// A lock takes the code off the screen: the window ends unkept, no block is
// stored, and the next unlock shows a new code.
TEST_F(RecoveryCodeTest, ALockEndsTheWindowAndTheNextUnlockOffersANewCode) {
    // Each case runs a program of its own: the window is looked up anew.
    auto main = [this]() -> MainWindow& { return program->main(); };
    const struct {
        const char* name;
        bool handedOver;  // the main window shows beneath the code
        std::function<void()> lockIt;
    } cases[] = {
        {"session or sleep", true, [&] { main().onAway(); }},
        {"Ctrl+L", true, [&] { main().onShortcut('L'); }},
        {"锁定 in the tray",
         true,
         [&] {
             backend->menuChoice = trayItem(ui::menu_lock);
             main().onTray(TrayEvent::Menu);
         }},
        {"idle",
         true,
         [&] {
             for (int second = 0; second < deployment::kRelockMinutes * 60 + 15 && program->vault().unlocked(); ++second)
                 backend->advance(1000);
         }},
        {"session during the unlock's progress", false, [this] { lock().onAway(); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        std::filesystem::remove_all(hostPath("\\配置"));
        storePassword(Vault::create(backend->crypto(), "pw", kCheapCost)->replacement, false);
        restart();
        startAndUnlock();
        ASSERT_TRUE(recovery().loaded());
        if (each.handedOver) {
            backend->advance(4500);
            ASSERT_TRUE(program->main().loaded());
        }
        const std::string first = shownCode();
        each.lockIt();
        backend->runPending();
        ASSERT_FALSE(program->vault().unlocked());
        EXPECT_FALSE(recovery().loaded()) << "the code is off the screen";
        EXPECT_TRUE(storedRecovery().empty()) << "no block for a code nobody kept";

        backend->type(lock().编辑框2, "pw");
        backend->click(lock().超级按钮1);
        backend->runPending();
        ASSERT_TRUE(recovery().loaded()) << "offered again";
        EXPECT_NE(shownCode(), first);
        const std::string code = shownCode();
        tickAndGoOn();
        EXPECT_EQ(Vault::recover(backend->crypto(), code, storedRecovery(), "new one", kCheapCost).outcome,
                  Vault::Attempt::Outcome::Unlocked);
    }
}

// A session lock while registration shows the code ends it too; the first
// unlock brings a new one.
TEST_F(RecoveryCodeTest, ASessionLockAtRegistrationEndsTheWindow) {
    registerPassword("a long secret");
    ASSERT_TRUE(recovery().loaded());
    lock().onAway();
    backend->runPending();
    EXPECT_FALSE(recovery().loaded());
    EXPECT_TRUE(storedRecovery().empty());
    backend->type(lock().编辑框2, "a long secret");
    backend->click(lock().超级按钮1);
    backend->runPending();
    EXPECT_TRUE(recovery().loaded());
}

}  // namespace
}  // namespace inkmoss
