// Two PCs writing one diary on the real platform: two copies of the program,
// each with a run directory of its own (its own 配置), both with the same
// folder chosen as the diary folder, one reaching it by its path and the
// other through drive Z:, as two machines reach one share by two names.
// A sync service plays between them: it puts the other machine's version of
// a note in place, and keeps both sides of a collision as a copy named the
// way each service names its copies.
//
// The two copies run in this one process, on one thread, each on a backend
// of its own: what the test watches (a question, a file, a list) is the same
// as with two processes, and one message loop serves both, so no answer
// waits on another process's timing.
#include <windows.h>

#include <set>

#include "app/ui_texts.h"
#include "journal/journal_index.h"
#include "journal/journal_window.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

// What a sync service does to the shared folder. The names are each
// service's own for a copy of `name.ext` it could not put in place.
struct SyncService {
    const char* name;
    Text (*copyName)(const Text& stem, const Text& extension);
};

const SyncService kServices[] = {
    {"Dropbox", [](const Text& stem, const Text& ext) { return stem + " (" + narrow(L"王芳") + "'s conflicted copy 2026-12-13)" + ext; }},
    {"Nextcloud", [](const Text& stem, const Text& ext) { return stem + " (conflicted copy 2026-12-13 093612)" + ext; }},
    {"Syncthing", [](const Text& stem, const Text& ext) { return stem + ".sync-conflict-20261213-093612-K3QXZ7A" + ext; }},
    {"OneDrive", [](const Text& stem, const Text& ext) { return stem + "-LAPTOP7" + ext; }},
    {"Jianguoyun", [](const Text& stem, const Text& ext) { return stem + narrow(L"_冲突_来自笔记本") + ext; }},
};

// Keys for the control that has the focus in a dialog of this thread.
void pressKey(UINT key) {
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
    PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
}

// A file dialog answered with a full path in its name box: Wine's dialog
// leaves the folder of a path it was given and opens in the last one used,
// so the test names the folder itself.
void answerWithPath(const Text& path) {
    SendMessageW(GetFocus(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide(path).c_str()));
    pressKey(VK_RETURN);
}

// A copy of the program as one PC runs it: its own run directory, the
// shared diary folder chosen under the name this PC gives it.
struct Pc {
    Pc(const Text& runDirectory, const Text& diaryFolder, const std::shared_ptr<const Vault::Key>& key)
        : run(runDirectory) {
        std::filesystem::create_directories(hostPath(run + Text(ui::settings_folder)));
        writeFile(run + Text(ui::preferences_file), "[PZ]\r\nRJWZ=" + diaryFolder + "\r\n");
        backend = std::make_unique<OfflineBackend>(run);
        backend->endHook = [](int code) { throw ProgramEnded{code}; };
        program = std::make_unique<Inkmoss>(*backend, kCheapCost);
        program->start();
        // One diary, one password: the same key on both machines.
        program->vault().adopt(key);
        loaded = program->load(main());
        pump();
    }
    ~Pc() {
        program.reset();
        backend.reset();
        pump(1);
    }

    MainWindow& main() const { return program->main(); }
    JournalWindow& journal() const { return program->journal(); }
    static HWND child(const Control& control) { return static_cast<Win32ControlPeer*>(control.peer())->handle(); }

    // Characters as the keyboard delivers them, at the note's end.
    void type(std::wstring_view text) const {
        const HWND note = child(main().编辑框1);
        const int end = GetWindowTextLengthW(note);
        SendMessageW(note, EM_SETSEL, end, end);
        for (wchar_t c : text) PostMessageW(note, WM_CHAR, c, 1);
        pump();
    }
    // Ctrl+S in the note; the save dialog it shows is answered with `path`,
    // and whatever comes after it by `then`, one window at a time.
    void saveWithCtrlS(const Text& path, std::vector<std::function<void(HWND)>> then = {}) const {
        std::size_t shown = 0;
        WhenShown windows(
            L"#32770",
            [&](HWND window) {
                if (shown++ == 0)
                    answerWithPath(path);
                else
                    then[shown - 2](window);
            },
            static_cast<int>(then.size()) + 1);
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        // The program's own loop, where its shortcuts are read.
        PostMessageW(child(main().编辑框1), WM_KEYDOWN, 'S', 1);
        loopUntil(*backend, [&] { return shown == then.size() + 1 && !questionShown(); }, 10'000);
        pump();
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
        saw = shown;
    }
    mutable std::size_t saw = 0;  // how many windows the last save showed

    Text run;
    std::unique_ptr<OfflineBackend> backend;
    std::unique_ptr<Inkmoss> program;
    bool loaded = false;
};

class TwoPcs : public ::testing::Test {
protected:
    TwoPcs() {
        root = freshTestFolder();
        shared = root + "\\" + narrow(L"同步盘") + "\\" + narrow(L"日记");
        std::filesystem::create_directories(hostPath(shared));
        previousDirectory_ = std::filesystem::current_path();
        SetCursorPos(0, 0);
        key_ = Vault::create(cng_, "pw", kCheapCost)->key;
    }
    ~TwoPcs() override {
        pcB.reset();
        pcA.reset();
        std::error_code gone;
        std::filesystem::current_path(previousDirectory_, gone);
        std::filesystem::remove_all(hostPath(root));
    }

    // Both PCs started and unlocked: A names the shared folder by its path,
    // B through drive Z:.
    void startBoth() {
        const Text throughZ = secondSpelling(shared);
        ASSERT_FALSE(throughZ.empty()) << "drive Z: reaches the Unix file system";
        pcA = std::make_unique<Pc>(root + "\\A", shared, key_);
        pcB = std::make_unique<Pc>(root + "\\B", throughZ, key_);
        ASSERT_TRUE(pcA->loaded);
        ASSERT_TRUE(pcB->loaded);
        sharedOnB = throughZ;
    }

    // Every name under the shared folder, its subfolders' as "sub\name".
    std::set<Text> sharedNames() const {
        std::set<Text> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(hostPath(shared)))
            names.insert(narrow(std::filesystem::relative(entry.path(), hostPath(shared)).wstring()));
        return names;
    }

    Text root;
    Text shared;
    Text sharedOnB;
    std::unique_ptr<Pc> pcA;
    std::unique_ptr<Pc> pcB;

private:
    CngCrypto cng_;
    std::shared_ptr<const Vault::Key> key_;
    std::filesystem::path previousDirectory_;
};

// Each service's copy of a collision is listed under its note's day, marked,
// and "合并" on it in A's journal joins it to the note and keeps it in
// 已合并; B, on the same folder, sees the merged notes.
TEST_F(TwoPcs, EachServicesConflictCopyIsListedUnderItsDayMergedWithoutLossAndKept) {
    struct Planted {
        const SyncService* service;
        Text note;
        Text copy;
        std::string home;
        std::string office;
    };
    std::vector<Planted> planted;
    int day = 1;
    for (const SyncService& service : kServices) {
        const Text stem = "2026-11-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
        ++day;
        Planted p{&service, stem + ".rjb", service.copyName(stem, ".rjb"), narrow(L"家里写的 ") + service.name,
                  narrow(L"公司写的 ") + service.name};
        writeFile(shared + "\\" + p.note, p.home);
        writeFile(shared + "\\" + p.copy, p.office);
        planted.push_back(p);
    }
    startBoth();
    JournalWindow& journal = pcA->journal();
    ASSERT_TRUE(pcA->program->load(journal));
    const auto rowOf = [&](const Text& name) {
        const std::vector<ListRow>& rows = journal.列表框1.rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key.ends_with("\\" + name)) return static_cast<int>(i);
        return -1;
    };
    ASSERT_TRUE(pumpUntil(
        [&] { return journal.列表框1.rows().size() == 2 * planted.size() && journal::allRead(journal.index()); }, 10'000));

    for (const Planted& p : planted) {
        SCOPED_TRACE(p.service->name);
        const int row = rowOf(p.copy);
        ASSERT_GE(row, 0);
        const ListRow listed = journal.列表框1.rows()[row];
        EXPECT_EQ(listed.cells[0], p.note.substr(0, 10)) << "under its note's day";
        EXPECT_EQ(listed.cells[1], Text(ui::conflict_mark) + p.office);

        journal.列表框1.setSelectedRow(row);
        SendMessageW(Pc::child(journal.mergeButton), BM_CLICK, 0, 0);
        pump();
        EXPECT_EQ(journal.超级按钮_关闭9.text(), ui::merged_copy);
        EXPECT_EQ(fileBytes(shared + "\\" + p.note),
                  p.home + "\r\n\r\n" + narrow(L"— 另一台电脑上的版本 —") + "\r\n" + p.office);
        EXPECT_EQ(fileBytes(shared + Text(ui::merged_folder) + "\\" + p.copy), p.office) << "kept, word for word";
        EXPECT_FALSE(fileBytes(shared + "\\" + p.copy));
        ASSERT_TRUE(pumpUntil([&] { return rowOf(p.copy) < 0; }, 10'000)) << "no longer listed";
    }

    // B opens a merged note through its own name for the folder.
    const Planted& first = planted.front();
    pcB->main().openNoteFile(sharedOnB + "\\" + first.note);
    EXPECT_EQ(pcB->main().编辑框1.text(), *fileBytes(shared + "\\" + first.note));

    std::set<Text> expected;
    for (const Planted& p : planted) expected.insert({p.note, narrow(L"已合并"), narrow(L"已合并") + "\\" + p.copy});
    EXPECT_EQ(sharedNames(), expected);
}

// B saves a note that A has open; A's Ctrl+S then asks before it writes,
// and each answer does what it says: 合并 keeps both texts in the note,
// 覆盖 A's alone, 另存为 A's under a name beside B's note.
TEST_F(TwoPcs, ASaveOverANoteTheOtherPcChangedAsksAndEachAnswerKeepsWhatItSays) {
    struct Case {
        const char* answer;
        int button;
        const char* note;
    };
    const Case cases[] = {{"merge", IDYES, "2026-11-01"}, {"overwrite", IDNO, "2026-11-02"}, {"save as", IDCANCEL, "2026-11-03"}};
    for (const Case& c : cases) writeFile(shared + "\\" + c.note + ".RJB", "before");
    startBoth();
    const Text home = narrow(L"家里又写了几句");
    const Text office = narrow(L"公司写的");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const Text note = Text(c.note) + ".RJB";
        pcA->main().openNoteFile(shared + "\\" + note);
        pcB->main().openNoteFile(sharedOnB + "\\" + note);
        ASSERT_EQ(pcA->main().编辑框1.text(), "before");
        ASSERT_EQ(pcB->main().编辑框1.text(), "before");
        pcB->type(L"公司写的");
        pcB->saveWithCtrlS(sharedOnB + "\\" + c.note);
        ASSERT_EQ(pcB->saw, 1u) << "B saves over its own note without a question";
        ASSERT_EQ(fileBytes(shared + "\\" + note), "before" + office);

        pcA->type(L"家里又写了几句");
        std::vector<Text> question;
        std::vector<std::function<void(HWND)>> then{[&](HWND box) {
            question = textsOf(box);
            PostMessageW(box, WM_COMMAND, c.button, 0);
        }};
        const Text beside = shared + "\\" + c.note + " (2)";
        if (c.button == IDCANCEL) then.push_back([&](HWND) { answerWithPath(beside); });
        pcA->saveWithCtrlS(shared + "\\" + c.note, then);
        ASSERT_EQ(pcA->saw, then.size() + 1);
        EXPECT_TRUE(std::ranges::any_of(question, [](const Text& text) { return text.find(ui::changed_merge) != Text::npos; }))
            << "the question names its answers";

        const std::optional<std::string> saved = fileBytes(shared + "\\" + note);
        switch (c.button) {
        case IDYES:
            EXPECT_EQ(saved, "before" + home + "\r\n\r\n" + narrow(L"— 另一台电脑上的版本 —") + "\r\n" + "before" + office);
            break;
        case IDNO:
            EXPECT_EQ(saved, "before" + home);
            break;
        default:
            EXPECT_EQ(saved, "before" + office) << "B's note stays as B saved it";
            EXPECT_EQ(fileBytes(beside + ".RJB"), "before" + home);
        }
    }
}

}  // namespace
}  // namespace inkmoss
