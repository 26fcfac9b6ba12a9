// The skin window on the real platform: what its nested rows paint, what
// each scheme makes of the main window's pixels, the note's font and colour
// through a scheme, and what closes the skin window.
#include <windows.h>

#include <string>
#include <vector>

#include "app/font_record.h"
#include "app/ui_texts.h"
#include "editor/main_window.h"
#include "skins/skin_window.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

// How many pixels of `colour` lie in `area`.
int count(const Snapshot& shown, Rect area, COLORREF colour) {
    // Each row runs from area.top to area.top + height - 1, and each match adds one as a bool, so
    // an area of {0, 0, 2, 3} checks six pixels.
    int found = 0;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x) found += shown.at(x, y) == colour;
    return found;
}

class SkinWindowWin32 : public InProcessProgram {
protected:
    // Every test starts with the main window loaded and drawn, and the skin window opened from it
    // through 超级按钮_关闭7; the assertion stops the test if that window did not load.
    void SetUp() override {
        program->start();
        ASSERT_TRUE(program->load(main()));
        pump();
        press(main().超级按钮_关闭7);
        ASSERT_TRUE(skin().loaded());
    }
    MainWindow& main() const { return program->main(); }
    SkinWindow& skin() const { return program->skin(); }
    void press(const Control& button) {
        // BM_CLICK is sent, so the click handler has run before pump() handles anything the click
        // posted.
        SendMessageW(child(button), BM_CLICK, 0, 0);
        pump();
    }
    // Runs the program's own message loop until the keys posted so far are handled.
    void escapeFrom(const Control& focus) {
        // The key is posted before WM_QUIT, so the loop dispatches the key to the focused child
        // and then returns on the quit message.
        PostMessageW(child(focus), WM_KEYDOWN, VK_ESCAPE, 0);
        PostQuitMessage(0);
        backend->messageLoop();
        pump();
    }
};

TEST_F(SkinWindowWin32, ThreeFramedRowsEachInItsSchemesColours) {
    const HWND hwnd = handle(skin());
    RECT client{};
    GetClientRect(hwnd, &client);
    // The client area should be 380 by 253 pixels.
    EXPECT_EQ(client.right, 380);
    EXPECT_EQ(client.bottom, 253);
    EXPECT_EQ(windowText(hwnd), ui::title_skin);
    EXPECT_EQ(main().超级按钮_关闭9.text(), ui::choose_skin);

    const Snapshot shown(hwnd);
    // Both points fall in the gaps between frames: the first frame covers y 41 to 92 and the
    // second starts at 113.
    EXPECT_EQ(shown.at(8, 100), 0xFF8800u) << "the face between the frames";
    EXPECT_EQ(shown.at(100, 103), 0xFF8800u);
    struct RowCase {
        int top;  // of the frame
        COLORREF face, button;
    };
    // Frame tops are 72 apart and each frame spans 52 pixels (row.top to row.top + 51), which
    // leaves a 20-pixel gap of face between rows.
    const RowCase rows[] = {{41, 0xFF8800, 0xC06000}, {113, 0x606060, 0x000000}, {185, 0x00FF00, 0x008000}};
    for (const RowCase& row : rows) {
        SCOPED_TRACE(row.top);
        // The frame: one black pixel around the row's face.
        EXPECT_EQ(shown.at(16, row.top + 20), 0u);
        EXPECT_EQ(shown.at(359, row.top + 20), 0u);
        EXPECT_EQ(shown.at(200, row.top), 0u);
        EXPECT_EQ(shown.at(200, row.top + 51), 0u);
        EXPECT_EQ(shown.at(17, row.top + 1), row.face) << "the face inside the frame";
        EXPECT_EQ(shown.at(250, row.top + 25), row.face);
        // The name: white on the face, from 31,13 of the face.
        const Rect name{16 + 1 + 31, row.top + 1 + 13, 80, 24};
        EXPECT_GT(count(shown, name, 0xFFFFFF), 15);
        // More than half of the 80 × 24 = 1920 pixels, so more than 960, must still show the face.
        EXPECT_GT(count(shown, name, row.face), name.width * name.height / 2);
        // "换上" at 295,9 of the face.
        const Rect apply{16 + 1 + 295, row.top + 1 + 9, 45, 32};
        EXPECT_EQ(shown.at(apply.left + 1, apply.top + 1), row.button);
        EXPECT_EQ(shown.at(apply.left + apply.width - 2, apply.top + apply.height - 2), row.button);
        EXPECT_GT(count(shown, apply, 0xFFFFFF), 10);
    }
    EXPECT_EQ(shown.at(355, 2), 0xFF8800u) << "the close button, cut at the top right";
    // The box covers x 353 to 379 and y 0 to 20.
    EXPECT_GT(count(shown, {353, 0, 27, 21}, 0x606060), 5);
}

struct SchemeCase {
    const char* what;
    // A pointer to member lets one table say which skin window button each case presses.
    Control SkinWindow::*button;
    COLORREF face, note, tool, toolFocus, toolFocusText;
};

TEST_F(SkinWindowWin32, EachSchemeRecoloursTheMainWindowAtOnce) {
    // The cases run in order on one program, so each press changes the scheme left by the case
    // before it.
    const SchemeCase cases[] = {
        {"炫酷黑", &SkinWindow::超级按钮2, 0x606060, 0x000000, 0x000000, 0x606060, 0x000000},
        {"护眼绿", &SkinWindow::超级按钮3, 0x00FF00, 0x008000, 0x008000, 0x00FF00, 0x008000},
        {"默认蓝", &SkinWindow::超级按钮1, 0xFF8800, 0xC06000, 0xC06000, 0xFF8800, 0x008000},
    };
    const HWND hwnd = handle(main());
    const Control& focused = main().超级按钮_关闭3;  // "-"
    // The place is read once, before any scheme is pressed, and used for every case.
    const Rect focusedPlace = focused.placeInWindow();
    for (const SchemeCase& c : cases) {
        SCOPED_TRACE(c.what);
        press(skin().*c.button);
        EXPECT_TRUE(skin().loaded()) << "the skin window stays open";
        // Focus is moved back to the "-" button so the main window draws its focused tool colours.
        SetForegroundWindow(hwnd);
        SetFocus(child(focused));
        pump();
        const Snapshot shown(hwnd);
        EXPECT_EQ(shown.at(400, 430), c.face) << "the face";
        EXPECT_EQ(shown.at(5, 60), c.face);
        EXPECT_EQ(shown.at(400, 200), c.note) << "the text area";
        EXPECT_EQ(shown.at(16, 67), c.tool) << "the open button, not focused";
        EXPECT_EQ(shown.at(60, 404), c.tool) << "the music button";
        EXPECT_EQ(shown.at(focusedPlace.left + 1, focusedPlace.top + 1), c.toolFocus) << "the focused button";
        EXPECT_GT(count(shown, focusedPlace, c.toolFocusText), 5) << "its focus text";
        EXPECT_EQ(shown.at(700, 3), c.face) << "the minimise button takes the face's colour";
    }
}

TEST_F(SkinWindowWin32, TheNotesFontAndTextColourSurviveAScheme) {
    setFontName(main().编辑框1, "SimSun");
    setFontMember(main().编辑框1, FontMember::Size, 24);
    Look look = main().编辑框1.look();
    look.text = 0x0000FF;
    main().编辑框1.setLook(look);
    main().编辑框1.setText("Inkmoss Inkmoss Inkmoss");
    const HWND note = child(main().编辑框1);
    // The font handle is taken before the scheme is pressed, so the next check shows the scheme
    // keeps this same font object.
    const auto font = reinterpret_cast<HFONT>(SendMessageW(note, WM_GETFONT, 0, 0));

    press(skin().超级按钮2);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(note, WM_GETFONT, 0, 0)), font);
    LOGFONTW description{};
    // GetObjectW fills the LOGFONTW from the handle, so the face name can be checked.
    GetObjectW(font, sizeof(description), &description);
    EXPECT_STREQ(description.lfFaceName, L"SimSun");
    const Snapshot shown(handle(main()));
    const Rect firstLine{72, 64, 664, 60};
    EXPECT_GT(count(shown, firstLine, 0x0000FF), 50) << "red text";
    // 664 × 30 = 19920 is half of the 664 × 60 pixels in the line, so the black background must
    // cover more than half.
    EXPECT_GT(count(shown, firstLine, 0x000000), 664 * 30) << "on black";
}

TEST_F(SkinWindowWin32, EscAndTheCloseButtonCloseOnlyTheSkinWindow) {
    const HWND mainWindow = handle(main());
    HWND skinWindow = handle(skin());
    escapeFrom(skin().超级按钮1);
    EXPECT_FALSE(skin().loaded());
    EXPECT_FALSE(IsWindow(skinWindow));
    EXPECT_TRUE(main().loaded());
    EXPECT_TRUE(IsWindowVisible(mainWindow));

    press(main().超级按钮_关闭7);
    ASSERT_TRUE(skin().loaded());
    skinWindow = handle(skin());
    press(skin().超级按钮_关闭);
    EXPECT_FALSE(IsWindow(skinWindow));
    EXPECT_TRUE(IsWindowVisible(mainWindow));

    // With the main window gone, a scheme does nothing and the skin window
    // goes on.
    press(main().超级按钮_关闭7);
    // Escape here closes the main window, while the skin window opened just before stays up.
    escapeFrom(main().超级按钮_关闭2);
    ASSERT_FALSE(main().loaded());
    // Pressing a scheme with no main window must neither throw nor close the skin window.
    EXPECT_NO_THROW(press(skin().超级按钮3));
    EXPECT_TRUE(skin().loaded());
    EXPECT_TRUE(IsWindowVisible(handle(skin())));
}

}  // namespace
}  // namespace inkmoss
