// A diary folder chosen on a drive that is not plugged in: the run says so
// once, right after the unlock, and nothing is made in its place, neither
// by the start nor by the journal that looks at it.
#include <filesystem>
#include <functional>

#include "journal/journal_window.h"
#include "tests/lock_fixture.h"
#include "text/gb18030.h"
#include "text/unicode.h"

namespace inkmoss {
namespace {

Text gb(std::string_view utf8) { return gb18030::encode(unicode::fromUtf8(utf8)); }

class MissingDiaryFolder : public LockFixture {
protected:
    MainWindow& main() { return program->main(); }
    Control& noticeButton() { return main().超级按钮_关闭9; }
    Text hostName(std::string_view tail) const { return dir.string() + Text(tail); }
    void chooseFolder(const Text& folder) { putFile(ui::preferences_file, "[PZ]\r\nRJWZ=" + folder + "\r\n"); }
    // The unlock's hand-over, stepped, so a notice of its first moments is
    // seen before its countdown hides it; the notices about the diary folder
    // shown on the way, each as often as it came up.
    std::vector<Text> folderNoticesUntilMainShown(const std::function<void()>& unlock) {
        std::vector<Text> seen;
        bool showing = false;
        const auto look = [&] {
            const bool now = main().loaded() && noticeButton().visible() &&
                             noticeButton().text().starts_with(gb("找不到日记位置"));
            if (now && !showing) seen.push_back(noticeButton().text());
            showing = now;
        };
        unlock();
        for (int step = 0; step < 100 && !(main().loaded() && backend->peerOf(main()).shown); ++step) {
            backend->advance(50);
            look();
        }
        // The rest of the hand-over and any countdown running.
        for (int step = 0; step < 60; ++step) {
            backend->advance(100);
            look();
        }
        return seen;
    }
};

TEST_F(MissingDiaryFolder, IsSaidOnceAfterTheUnlockAndNeverMade) {
    struct Case {
        const char* name;
        const char* chosen;  // under the run directory; nothing: none chosen
        bool present;
        bool said;
    };
    const Case cases[] = {
        {"a chosen folder on a drive not plugged in", "\\移动硬盘上的日记", false, true},
        {"a chosen folder that is there", "\\移动硬盘上的日记", true, false},
        // Made when an import first needs it, never missing.
        {"none chosen, the folder beside the program not made yet", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        restart();
        const Text tail = gb(c.chosen ? c.chosen : "\\日记");
        const Text folder = hostName(tail);
        if (c.chosen) chooseFolder(folder);
        if (c.present) std::filesystem::create_directories(hostPath(tail));

        const std::vector<Text> notices = folderNoticesUntilMainShown([this] { startAndUnlock(); });
        if (c.said)
            EXPECT_EQ(notices, std::vector<Text>{gb("找不到日记位置：") + folder});
        else
            EXPECT_EQ(notices, std::vector<Text>{});

        // The journal looks at the folder and lists nothing from it.
        ASSERT_TRUE(backend->pressShortcut(main(), 'F'));
        backend->runPending();
        ASSERT_TRUE(program->journal().loaded());
        EXPECT_EQ(std::filesystem::exists(hostPath(tail)), c.present) << "nothing made in its place";
        backend->pressEscape(program->journal());
        backend->runPending();

        // Locked and unlocked again in the same run: said once is enough.
        main().onAway();
        ASSERT_TRUE(program->lock().loaded());
        const std::vector<Text> again = folderNoticesUntilMainShown([this] {
            backend->type(program->lock().编辑框2, "pw");
            backend->pressEnter();
            backend->runPending();
        });
        EXPECT_EQ(again, std::vector<Text>{});
        EXPECT_EQ(std::filesystem::exists(hostPath(tail)), c.present);
    }
}

}  // namespace
}  // namespace inkmoss
