// The recovery code's window on the real platform: it shows over the lock
// window after a registration, the clipboard holds the code as shown, and
// the block reaches the settings file only once the box is ticked.
#include <windows.h>

#include <string>

#include "app/profile.h"
#include "app/ui_texts.h"
#include "keys/recovery_window.h"
#include "platform/win32/system_text.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

class RecoveryWin32 : public InProcessProgram {
protected:
    RecoveryWindow& recovery() const { return program->recovery(); }
    std::string storedRecovery() const {
        const std::optional<std::string> file = fileBytes(dir + std::string(ui::password_file));
        return file ? profileRead(*file, "ZH", "HF") : std::string();
    }
    static std::wstring clipboardText() {
        std::wstring text;
        if (!OpenClipboard(nullptr)) return text;
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
                text = units;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
        return text;
    }
};

TEST_F(RecoveryWin32, RegistrationShowsTheCodeWhichCopiesAndIsStoredOnceTicked) {
    program->start();
    pump();
    type(program->lock().编辑框3, L"a long secret");
    WhenShown warning(L"#32770", [](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); });
    SendMessageW(child(program->lock().超级按钮2), BM_CLICK, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return recovery().loaded() && IsWindowVisible(handle(recovery())); }, 10000));
    const Text shown = recovery().codeLines.text();
    ASSERT_EQ(shown.size(), 40u + 6 + 2) << shown;  // eight groups of five, six spaces, one line break
    // A label the window paints itself: the code is black ink on white.
    {
        const Snapshot painted(handle(recovery()));
        const Rect place = recovery().codeLines.place();
        int black = 0;
        for (int y = place.top; y < place.top + place.height; ++y)
            for (int x = place.left; x < place.left + place.width; ++x) black += painted.at(x, y) == 0x000000;
        EXPECT_GT(black, 200);
    }

    SendMessageW(child(recovery().copyButton), BM_CLICK, 0, 0);
    pump();
    EXPECT_EQ(recovery().closeNotice.text(), ui::recovery_copied);
    EXPECT_EQ(clipboardText(), wide(shown));

    SendMessageW(child(recovery().goOnButton), BM_CLICK, 0, 0);
    pump();
    EXPECT_TRUE(IsWindowVisible(handle(recovery()))) << "not past an unticked box";
    EXPECT_TRUE(storedRecovery().empty());
    SendMessageW(child(recovery().keptBox), BM_CLICK, 0, 0);
    SendMessageW(child(recovery().goOnButton), BM_CLICK, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return !recovery().loaded(); }, 2000));
    EXPECT_FALSE(storedRecovery().empty());
    EXPECT_TRUE(Vault::isKeyBlock(profileRead(*fileBytes(dir + std::string(ui::password_file)), "ZH", "MM")));
}

}  // namespace
}  // namespace inkmoss
