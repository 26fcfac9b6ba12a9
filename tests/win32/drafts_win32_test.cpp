// The draft on the real platform: the edit box's change reports, the worker
// that writes, the session's end and the machine's sleep, real files.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>
#include <thread>
#include <optional>
#include <string>

#include "app/files.h"
#include "app/ui_texts.h"
#include "editor/main_window.h"
#include "platform/win32/background_writer.h"
#include "platform/win32/system_text.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

class DraftsWin32 : public MainWindowProgram {
protected:
    Text path(std::string_view tail) const {
        Text full = dir;
        return full.append(tail);
    }
    std::optional<std::string> draft() const { return unsealed(fileBytes(path(ui::draft_file))); }
    bool noticeShows(std::string_view text) const {
        return IsWindowVisible(child(main().超级按钮_关闭9)) && main().超级按钮_关闭9.text() == text;
    }
    // Handles messages until the draft holds `bytes`, for at most `ms`.
    bool draftBecomes(const std::string& bytes, DWORD ms = 6000) {
        return pumpUntil([&] { return draft() == bytes; }, ms);
    }
};

// The writer keeps the memory of the texts it wrote for the next copy: the
// words in it are overwritten, whether the text was written, sealed, or
// replaced by a newer one before its turn.
TEST_F(DraftsWin32, TheWritersKeptMemoryHoldsNoWordOfTheNotes) {
    const std::wstring secret = L"\u6E56\u8FB9\u7684\u79D8\u5BC6 lakeside secret ";
    std::wstring longer;
    for (int i = 0; i < 2000; ++i) longer += secret;
    const auto holdsSecret = [&](const std::wstring& kept) {
        // Past the size lies the memory the string still owns: read as such.
        const std::wstring_view owned(kept.data(), kept.capacity());
        return owned.find(L"lakeside") != std::wstring_view::npos;
    };
    const struct {
        const char* what;
        Backend::Seal seal;
    } cases[] = {
        {"plain", {}},
        {"sealed", [](std::string_view bytes) { return std::optional<std::string>(std::string(bytes.size(), 'x')); }},
    };
    for (const auto& each : cases) {
        BackgroundWriter writer(*backend);
        for (const std::wstring& text : {longer, longer + longer})
            writer.write({path("\\kept.txt"), text, [](BackgroundWriter::Outcome) {}, each.seal});
        writer.finish();
        const std::wstring kept = writer.spare();
        EXPECT_GE(kept.capacity(), longer.size()) << each.what << ": the memory is kept for the next copy";
        EXPECT_FALSE(holdsSecret(kept)) << each.what;
    }
}

TEST_F(DraftsWin32, TypingReachesTheDraftAndTheProgramsOwnWritesDoNot) {
    openMain();
    main().编辑框1.setText("written by the program");
    main().编辑框1.setTextUndoably("and undoably");
    EXPECT_FALSE(pumpUntil([&] { return draft().has_value(); }, 3000)) << "no change of the user's: no draft";

    type(main().编辑框1, L"今天😀");
    const ULONGLONG typed = GetTickCount64();
    ASSERT_TRUE(draftBecomes("and undoably\xBD\xF1\xCC\xEC\x94\x39\xFC\x36"));
    EXPECT_GE(GetTickCount64() - typed, 1900u) << "the draft waits for a pause in the typing";
    EXPECT_FALSE(std::filesystem::exists(hostPath(temporaryFor(path(ui::draft_file)))));
}

struct SessionCase {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;
};

TEST_F(DraftsWin32, TheSessionsEndFindsTheDraftOnDiskBeforeItsAnswer) {
    openMain();
    const SessionCase cases[] = {
        {"log-off asked", WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, TRUE},
        {"log-off", WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, 0},
        {"shutdown asked", WM_QUERYENDSESSION, 0, 0, TRUE},
        {"sleep", WM_POWERBROADCAST, PBT_APMSUSPEND, 0, TRUE},
    };
    for (const SessionCase& c : cases) {
        type(main().编辑框1, L"今天下雨了 ");
        const Text shown = main().编辑框1.text();
        ASSERT_NE(draft(), shown) << c.what << ": two seconds have not passed";
        EXPECT_EQ(SendMessageW(window(), c.message, c.wParam, c.lParam), c.answer) << c.what;
        EXPECT_EQ(draft(), shown) << c.what;
    }
    // A cancelled end, and a power report other than sleep, keep nothing.
    type(main().编辑框1, L"more");
    SendMessageW(window(), WM_ENDSESSION, FALSE, 0);
    SendMessageW(window(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    EXPECT_NE(draft(), main().编辑框1.text());
}

TEST_F(DraftsWin32, EscAndYesSetTheDraftAside) {
    openMain();
    type(main().编辑框1, L"草稿");
    ASSERT_TRUE(draftBecomes("\xB2\xDD\xB8\xE5"));
    type(main().编辑框1, L" newer");
    WhenShown question(L"#32770", [](HWND box) { PostMessageW(box, WM_COMMAND, IDYES, 0); });
    SendMessageW(window(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(question.seen());
    EXPECT_FALSE(main().loaded());
    EXPECT_EQ(unsealed(fileBytes(path(ui::draft_old_file))), "\xB2\xDD\xB8\xE5 newer");
    EXPECT_EQ(draft(), std::nullopt);
}

TEST_F(DraftsWin32, ADraftTheSystemRefusesIsReportedOnce) {
    // Wine, run as root, writes into any folder; a read-only draft is what
    // it refuses to replace, as Windows does.
    openMain();
    makeFolder(path(ui::settings_folder));
    ASSERT_TRUE(replaceFile(*backend, path(ui::draft_file), "someone's"));
    ASSERT_TRUE(SetFileAttributesW(wide(path(ui::draft_file)).c_str(), FILE_ATTRIBUTE_READONLY));

    type(main().编辑框1, L"one");
    EXPECT_TRUE(pumpUntil([&] { return noticeShows(ui::draft_failed); }, 6000));
    EXPECT_TRUE(pumpUntil([&] { return !IsWindowVisible(child(main().超级按钮_关闭9)); }, 4000));
    type(main().编辑框1, L" two");
    EXPECT_FALSE(pumpUntil([&] { return noticeShows(ui::draft_failed); }, 4000)) << "once per run";
    EXPECT_EQ(fileBytes(path(ui::draft_file)), "someone's");
    EXPECT_FALSE(std::filesystem::exists(hostPath(temporaryFor(path(ui::draft_file)))));
    SetFileAttributesW(wide(path(ui::draft_file)).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A program that reads the draft without letting it be replaced (as the C
// runtime opens files, as some scanners do) fails a write only while it
// holds the file; the words reach the draft afterwards with no more typing.
TEST_F(DraftsWin32, ADraftHeldOpenByAnotherReaderIsWrittenOnceItIsLetGo) {
    openMain();
    type(main().编辑框1, L"first");
    ASSERT_TRUE(draftBecomes("first"));
    {
        std::ifstream holder(hostPath(path(ui::draft_file)), std::ios::binary);
        ASSERT_TRUE(holder);
        type(main().编辑框1, L" and last");
        ASSERT_TRUE(pumpUntil([&] { return noticeShows(ui::draft_failed); }, 6000));
    }
    EXPECT_TRUE(draftBecomes("first and last", 40000));
}

TEST_F(DraftsWin32, TheEndWaitsForTheWriteUnderWay) {
    openMain();
    // Megabytes, so the write is still under way when the end comes.
    std::wstring note;
    while (note.size() < 1'000'000) note += L"今天下雨了，明天见 😀\r\n";
    main().编辑框1.setText(narrow(note));
    type(main().编辑框1, L"!");
    const Text shown = main().编辑框1.text();
    SendMessageW(child(main().超级按钮_关闭1), BM_CLICK, 0, 0);
    program->end();
    EXPECT_EQ(backend->messageLoop(), 0);
    EXPECT_EQ(draft(), shown);
}

// A file call that runs out of memory, as the copy of a long note does on a
// machine that has none left.
class StarvedBackend : public OfflineBackend {
public:
    using OfflineBackend::OfflineBackend;
    std::unique_ptr<OutputFile> createFile(const Text& path) override {
        if (GetCurrentThreadId() != uiThread_) throw std::bad_alloc();
        return OfflineBackend::createFile(path);
    }

private:
    DWORD uiThread_ = GetCurrentThreadId();
};

TEST_F(DraftsWin32, AWriteThatRunsOutOfMemoryIsAFailedDraftAndTheProgramGoesOn) {
    // The window class goes with the backend, so the old one goes first.
    program.reset();
    backend.reset();
    backend = std::make_unique<StarvedBackend>(dir);
    backend->endHook = [](int code) { throw ProgramEnded{code}; };
    program = std::make_unique<Inkmoss>(*backend, kCheapCost);
    openMain();
    type(main().编辑框1, L"one");
    EXPECT_TRUE(pumpUntil([&] { return noticeShows(ui::draft_failed); }, 6000));
    EXPECT_EQ(draft(), std::nullopt);
    // The worker lives on: the next draft is tried again, and the end waits for it.
    type(main().编辑框1, L" two");
    program->end();
    EXPECT_EQ(backend->messageLoop(), 0);
}

TEST_F(DraftsWin32, AWorkerThatCannotStartIsAFailedDraftNotAnEndlessWait) {
    program.reset();
    backend.reset();
    backend = std::make_unique<OfflineBackend>(dir, [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    backend->endHook = [](int code) { throw ProgramEnded{code}; };
    program = std::make_unique<Inkmoss>(*backend, kCheapCost);
    openMain();
    type(main().编辑框1, L"one");
    EXPECT_TRUE(pumpUntil([&] { return noticeShows(ui::draft_failed); }, 6000));
    SendMessageW(window(), WM_QUERYENDSESSION, 0, 0);
    EXPECT_EQ(draft(), std::nullopt);
    program->end();
    EXPECT_EQ(backend->messageLoop(), 0) << "nothing to wait for";
}

TEST_F(DraftsWin32, OneOwnerOfTheDraftHoweverItsFolderIsSpelled) {
    const Text other = secondSpelling(dir);
    if (other.empty()) GTEST_SKIP() << "only Wine maps a drive to the Unix root";
    ASSERT_NE(other, dir);
    openMain();
    type(main().编辑框1, L"first");
    ASSERT_TRUE(pumpUntil([&] { return draft().has_value(); }, 6000));
    writeFile(dir + "\\marker", "one folder");
    ASSERT_EQ(fileBytes(other + "\\marker"), "one folder") << "two names of one folder";

    // The second copy reaches the folder by its other name.
    OfflineBackend secondBackend(other);
    secondBackend.endHook = [](int code) { throw ProgramEnded{code}; };
    Inkmoss second(secondBackend, kCheapCost);
    // Unlocked too, so only the draft's owner keeps it from writing.
    second.vault().adopt(Vault::create(secondBackend.crypto(), "pw", kCheapCost)->key);
    WhenShown offer(L"#32770", [](HWND box) { PostMessageW(box, WM_COMMAND, IDNO, 0); });
    second.start();
    ASSERT_TRUE(second.load(second.main()));
    pump();
    EXPECT_FALSE(offer.seen()) << "the first copy's live draft is not offered";
    EXPECT_EQ(second.main().编辑框1.text(), "");
    type(second.main().编辑框1, L"second");
    EXPECT_TRUE(pumpUntil(
        [&] { return IsWindowVisible(child(second.main().超级按钮_关闭9)) && second.main().超级按钮_关闭9.text() == ui::draft_failed; },
        6000));

    // The first goes on keeping its own.
    const std::optional<std::string> first = draft();
    type(main().编辑框1, L"!");
    EXPECT_TRUE(pumpUntil([&] { return draft().has_value() && draft() != first; }, 15000));
}

}  // namespace
}  // namespace inkmoss
