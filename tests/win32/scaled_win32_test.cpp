// The program on a display of the resolution the desktop is set to (the
// suite runs at 96, 120, 144 and 192 pixels an inch, each in a Wine prefix of
// its own): every window its form's size times the scale, centred, every
// control where the scaled form puts it, clicks and drags at the scaled
// places, the whole name in the title lines, and a window moved to a
// display of another resolution laid out anew.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/assets.h"
#include "app/common_dialog.h"
#include "app/pixels.h"
#include "app/font_record.h"
#include "about/about_window.h"
#include "app/ui_texts.h"
#include "editor/main_window.h"
#include "lock/lock_window.h"
#include "skins/skin_window.h"
#include "platform/win32/png_image.h"
#include "platform/win32/system_text.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

constexpr COLORREF kFace = 0xFF8800;

int systemPerInch() {
    const HDC screen = GetDC(nullptr);
    const int perInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return perInch;
}

// The form's numbers as the system scales them, worked out here on their own.
int scaled(int form, int perInch = systemPerInch()) { return MulDiv(form, perInch, 96); }
RECT scaled(Rect form, int perInch = systemPerInch()) {
    const int left = scaled(form.left, perInch);
    const int top = scaled(form.top, perInch);
    return {left, top, left + scaled(form.width, perInch), top + scaled(form.height, perInch)};
}
POINT centreOf(Rect form) { return {scaled(form.left + form.width / 2), scaled(form.top + form.height / 2)}; }

std::string describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

// A child window's place in its parent's client area.
RECT placeOf(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Counts one message a window receives; with `swallow`, holds it back.
class Arrivals {
public:
    Arrivals(HWND hwnd, UINT message, bool swallow) : hwnd_(hwnd), message_(message), swallow_(swallow) {
        SetPropW(hwnd_, kSlot, this);
        previous_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Arrivals::procedure)));
    }
    ~Arrivals() {
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        RemovePropW(hwnd_, kSlot);
    }
    Arrivals(const Arrivals&) = delete;
    Arrivals& operator=(const Arrivals&) = delete;
    int count() const { return count_; }

private:
    static constexpr wchar_t kSlot[] = L"Inkmoss.Test.Arrivals";
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = static_cast<Arrivals*>(GetPropW(hwnd, kSlot));
        if (message == self->message_) {
            ++self->count_;
            if (self->swallow_) return 0;
        }
        return CallWindowProcW(self->previous_, hwnd, message, wParam, lParam);
    }

    HWND hwnd_;
    UINT message_;
    bool swallow_;
    WNDPROC previous_ = nullptr;
    int count_ = 0;
};

// A left click where the mouse is, as the system delivers it.
void clickAt(HWND window, POINT client) {
    ClientToScreen(window, &client);
    SetCursorPos(client.x, client.y);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
    pump();
}

class ScaledWin32 : public InProcessProgram {
protected:
    void SetUp() override { RecordProperty("perInch", systemPerInch()); }
    void startLocked() {
        CreateDirectoryA((dir + std::string(ui::settings_folder)).c_str(), nullptr);
        std::ofstream((dir + std::string(ui::password_file)).c_str(), std::ios::binary) << "[ZH]\r\nMM=secret\r\n";
        program->start();
        pump();
    }
    void expectFormSizeCentred(const Window& window) {
        const HWND hwnd = handle(window);
        RECT client{};
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, scaled(window.design().size.width)) << window.design().name;
        EXPECT_EQ(client.bottom, scaled(window.design().size.height)) << window.design().name;
        RECT outer{};
        GetWindowRect(hwnd, &outer);
        EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - client.right) / 2) << window.design().name;
        EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - client.bottom) / 2) << window.design().name;
    }
    void expectChildrenScaled(const Window& window, int perInch = systemPerInch()) {
        int children = 0;
        for (const Control* control : window.controls()) {
            if (!control->peer() || !child(*control)) continue;
            ++children;
            const RECT expected = scaled(control->placeInWindow(), perInch);
            EXPECT_EQ(describe(placeOf(child(*control))), describe(expected))
                << window.design().name << "." << control->design().name;
        }
        EXPECT_GT(children, 0) << window.design().name;
    }
    // The rightmost pixel of black text in the band of a label's height.
    static int inkEnd(HWND hwnd, const Control& label) {
        const Snapshot shown(hwnd);
        const RECT band = scaled(label.placeInWindow());
        RECT client{};
        GetClientRect(hwnd, &client);
        int end = -1;
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < client.right; ++x)
                if (shown.at(x, y) == 0x000000) end = std::max(end, x);
        return end;
    }
    // What the text needs at the label's font on this display: the system's
    // own measure; with `tail`, that of its last character alone.
    static int extentOf(HWND hwnd, const Control& label, bool tail = false) {
        const HDC dc = GetDC(hwnd);
        LOGFONTW description{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
        const Font& record = label.look().font;
        if (!record.isDefaultGui()) {
            description = {};
            description.lfHeight = -scaled(record.height);
            description.lfWeight = record.weight;
            description.lfCharSet = static_cast<BYTE>(record.charset);
            const std::wstring face = wide(record.face.view());
            face.copy(description.lfFaceName, LF_FACESIZE - 1);
        }
        const HFONT made = CreateFontIndirectW(&description);
        const HGDIOBJ previous = SelectObject(dc, made);
        std::wstring text = wide(label.text());
        if (tail) text = text.substr(text.size() - 1);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
        SelectObject(dc, previous);
        DeleteObject(made);
        ReleaseDC(hwnd, dc);
        return size.cx;
    }
};

TEST_F(ScaledWin32, EachWindowIsItsFormSizeTimesTheScaleCentredOnTheScreen) {
    startLocked();
    expectFormSizeCentred(program->lock());
    ASSERT_TRUE(program->load(program->main()));
    pump();
    expectFormSizeCentred(program->main());
    ASSERT_TRUE(program->load(program->skin()));
    ASSERT_TRUE(program->load(program->about()));
    pump();
    expectFormSizeCentred(program->skin());
    expectFormSizeCentred(program->about());
}

TEST_F(ScaledWin32, EveryChildControlIsPlacedAndSizedByTheScaleNestedOnesToo) {
    startLocked();
    expectChildrenScaled(program->lock());
    ASSERT_TRUE(program->load(program->main()));
    ASSERT_TRUE(program->load(program->skin()));
    ASSERT_TRUE(program->load(program->about()));
    pump();
    for (const Window* window : {static_cast<Window*>(&program->main()), static_cast<Window*>(&program->skin()),
                                 static_cast<Window*>(&program->about())})
        expectChildrenScaled(*window);
}

TEST_F(ScaledWin32, ControlsWithoutAWindowPaintAtTheirScaledPlaces) {
    startLocked();
    const HWND hwnd = handle(program->lock());
    const Snapshot shown(hwnd);
    // The white backing one form pixel round the password entry.
    const RECT backing = scaled(program->lock().图片框1.place());
    EXPECT_EQ(shown.at(backing.left, backing.top), 0xFFFFFFu);
    EXPECT_EQ(shown.at(backing.right - 1, backing.bottom - 1), 0xFFFFFFu);
    EXPECT_EQ(shown.at(backing.left - 1, backing.top), kFace);
    EXPECT_EQ(shown.at(backing.right, backing.bottom - 1), kFace);

    // A row of the skin window: its frame line one form pixel wide, scaled,
    // and the nested face right inside it.
    ASSERT_TRUE(program->load(program->skin()));
    pump();
    const HWND skin = handle(program->skin());
    const Snapshot rows(skin);
    const RECT frame = scaled(program->skin().外形框1.place());
    const RECT face = scaled(program->skin().图片框1.placeInWindow());
    for (int x = frame.left; x < face.left; ++x)
        EXPECT_EQ(rows.at(x, frame.top + (frame.bottom - frame.top) / 2), 0x000000u) << "the line at " << x;
    // The face lies inside the line, however each edge rounds.
    const int line = scaled(1);
    EXPECT_EQ(rows.at(frame.left + line, frame.top + line), kFace) << "the row's face, no gap";
    EXPECT_EQ(rows.at(frame.left + line, frame.top + line - 1), 0x000000u) << "and the line whole above it";
}

TEST_F(ScaledWin32, TheSkinWindowsFramesAreWholeOnEverySide) {
    startLocked();
    ASSERT_TRUE(program->load(program->skin()));
    pump();
    SkinWindow& skin = program->skin();
    const Snapshot rows(handle(skin));
    for (const Control* frame : {&skin.外形框1, &skin.外形框2, &skin.外形框3}) {
        SCOPED_TRACE(frame->design().name);
        const RECT line = scaled(frame->place());
        // Clear of the corners and of the "换上" button.
        for (int x = line.left + 2; x < line.left + scaled(200); ++x) {
            EXPECT_EQ(rows.at(x, line.top), 0x000000u) << "top, at " << x;
            ASSERT_EQ(rows.at(x, line.bottom - 1), 0x000000u) << "bottom, at " << x;
        }
        for (int y = line.top + 2; y < line.bottom - 2; ++y) {
            EXPECT_EQ(rows.at(line.left, y), 0x000000u) << "left, at " << y;
            ASSERT_EQ(rows.at(line.right - 1, y), 0x000000u) << "right, at " << y;
        }
    }
}

TEST_F(ScaledWin32, TheAboutWindowShowsAllItsLinesWhole) {
    startLocked();
    ASSERT_TRUE(program->load(program->about()));
    pump();
    AboutWindow& about = program->about();
    const HWND hwnd = handle(about);
    // The lines as the label lays them out in its font at its width.
    const Control& credits = about.透明标签1;
    const RECT place = scaled(credits.placeInWindow());
    RECT needed{0, 0, place.right - place.left, 0};
    const HDC dc = GetDC(hwnd);
    const HGDIOBJ previous = SelectObject(dc, static_cast<const Win32ControlPeer*>(credits.peer())->font());
    const std::wstring lines = wide(credits.text());
    DrawTextW(dc, lines.c_str(), static_cast<int>(lines.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(hwnd, dc);
    EXPECT_LE(needed.bottom, place.bottom - place.top) << "the closing remark is not cut";
    EXPECT_LE(needed.right, place.right - place.left);
}

TEST_F(ScaledWin32, TheLongestNoticesShowTheirWholeTextWithinTheWindow) {
    startLocked();
    LockWindow& lock = program->lock();
    const HWND window = handle(lock);
    for (const std::string_view text : {ui::wrong_or_damaged, ui::loaded_up_to_zero, ui::locked_by_hand}) {
        SCOPED_TRACE(std::string(text));
        lock.showNotice(text);
        pump();
        const HWND notice = child(lock.超级按钮_关闭9);
        ASSERT_TRUE(IsWindowVisible(notice));
        RECT inside{}, outer{}, client{};
        GetClientRect(notice, &inside);
        const HDC dc = GetDC(notice);
        const HGDIOBJ previous = SelectObject(dc, static_cast<const Win32ControlPeer*>(lock.超级按钮_关闭9.peer())->font());
        const std::wstring units = wide(Text(text));
        SIZE extent{};
        GetTextExtentPoint32W(dc, units.data(), static_cast<int>(units.size()), &extent);
        SelectObject(dc, previous);
        ReleaseDC(notice, dc);
        EXPECT_LE(extent.cx, inside.right) << "the text as drawn fits the notice";
        GetWindowRect(notice, &outer);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&outer), 2);
        GetClientRect(window, &client);
        EXPECT_GE(outer.left, 0);
        EXPECT_LE(outer.right, client.right) << "within the window";
    }
}

TEST_F(ScaledWin32, TheCloseButtonsLieWithinTheirWindowsTheirCrossInTheMiddle) {
    startLocked();
    const std::pair<Window*, const Control*> windows[] = {{&program->about(), &program->about().超级按钮_关闭},
                                                          {&program->skin(), &program->skin().超级按钮_关闭}};
    for (const auto& [window, close] : windows) {
        SCOPED_TRACE(window->design().name);
        ASSERT_TRUE(program->load(*window));
        pump();
        const HWND hwnd = handle(*window);
        RECT client{};
        GetClientRect(hwnd, &client);
        const RECT button = placeOf(child(*close));
        EXPECT_GE(button.top, 0);
        EXPECT_LE(button.right, client.right);
        const Snapshot shown(hwnd);
        int left = client.right, right = -1;
        for (int y = std::max(0L, button.top); y < button.bottom; ++y)
            for (int x = button.left; x < std::min(client.right, button.right); ++x)
                if (shown.at(x, y) != kFace) left = std::min(left, x), right = std::max(right, x);
        ASSERT_GE(right, left) << "the × shows";
        EXPECT_LE(std::abs((left + right + 1) / 2 - (button.left + button.right) / 2), scaled(2)) << left << ".." << right;
    }
}

TEST_F(ScaledWin32, ClicksAtTheScaledPlacesUnlockAndOpenTheAboutWindow) {
    startLocked();
    LockWindow& lock = program->lock();
    type(lock.编辑框2, L"secret");
    const HWND lockWindow = handle(lock);
    const POINT open = centreOf(lock.超级按钮1.place());
    EXPECT_EQ(ChildWindowFromPoint(lockWindow, open), child(lock.超级按钮1));
    clickAt(lockWindow, open);
    // The password is tried on a worker before the progress shows.
    EXPECT_TRUE(pumpUntil([&] { return lock.外形框1.visible(); }, 5000)) << "the unlock began";
    ASSERT_TRUE(pumpUntil([&] { return program->main().loaded(); }, 10000));
    pump();

    // "关于软件" has no window of its own: the press is mapped back to the form.
    const HWND main = handle(program->main());
    const Rect about = program->main().透明标签2.place();
    SendMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(scaled(about.left + 2), scaled(about.top + about.height - 2)));
    pump();
    EXPECT_TRUE(program->about().loaded());
}

// The question about a draft comes right after the unlock, when the lock
// window that had the keyboard has just gone: the user's "y" answers it.
TEST_F(ScaledWin32, TheDraftQuestionTakesTheKeyboardAndYAnswersIt) {
    startLocked();
    // A draft in plain text, as an earlier version left it.
    writeFile(dir + std::string(ui::plain_draft_file), "kept");
    LockWindow& lock = program->lock();
    type(lock.编辑框2, L"secret");
    // Should the key go nowhere, "否" ends the question after a while.
    WhenShown box(L"#32770", [](HWND shown) {
        // A user reads before answering: the box has the keyboard by then.
        pumpUntil([&] { return GetForegroundWindow() == shown; }, 2000);
        strike({'Y'});
        SetTimer(nullptr, 0, 4000, [](HWND, UINT, UINT_PTR once, DWORD) {
            KillTimer(nullptr, once);
            EnumThreadWindows(
                GetCurrentThreadId(),
                [](HWND hwnd, LPARAM) -> BOOL {
                    if (hasClass(hwnd, L"#32770")) PostMessageW(hwnd, WM_COMMAND, IDNO, 0);
                    return TRUE;
                },
                0);
        });
    });
    SendMessageW(child(lock.超级按钮1), BM_CLICK, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return program->main().loaded(); }, 15000));
    pump();
    EXPECT_TRUE(box.seen());
    EXPECT_EQ(program->main().编辑框1.text(), "kept") << "\"y\" reached the question";
}

TEST_F(ScaledWin32, TheTitleLineAndTheFaceStartADragAtTheirScaledPlaces) {
    startLocked();
    ASSERT_TRUE(program->load(program->main()));
    pump();
    const HWND main = handle(program->main());
    // The system's move loop is held back; only the request is counted.
    const Arrivals presses(main, WM_NCLBUTTONDOWN, true);
    const Rect title = program->main().透明标签4.place();
    // Near the title's right end, which lies beyond the form's own pixels
    // once scaled.
    SendMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(scaled(title.left + title.width - 2), scaled(title.top + title.height / 2)));
    EXPECT_EQ(presses.count(), 1) << "the title";
    const Rect face{400, 420, 1, 1};
    SendMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(scaled(face.left), scaled(face.top)));
    EXPECT_EQ(presses.count(), 2) << "the face";
    const Rect about = program->main().透明标签2.place();
    SendMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(scaled(about.left + 2), scaled(about.top + 2)));
    EXPECT_EQ(presses.count(), 2) << "a label with a task of its own";
}

TEST_F(ScaledWin32, TheTitleLinesShowTheWholeNameAndTheBannerFitsBesideItsNeighbour) {
    startLocked();
    const HWND lockWindow = handle(program->lock());
    for (const auto& [hwnd, title] : {std::pair{lockWindow, &program->lock().透明标签4}}) {
        const int extent = extentOf(hwnd, *title);
        const RECT shown = scaled(title->place());
        EXPECT_LE(extent, shown.right - shown.left) << "room for the whole text";
        EXPECT_GT(inkEnd(hwnd, *title), shown.left + extent - extentOf(hwnd, *title, true)) << "its last letter is drawn";
    }
    const Control& banner = program->lock().透明标签1;
    EXPECT_EQ(banner.place(), banner.design().place);
    EXPECT_LE(extentOf(lockWindow, banner), scaled(272)) << "the banner's text fits its width";
    EXPECT_LT(banner.look().font.height, 37);

    ASSERT_TRUE(program->load(program->main()));
    pump();
    const HWND main = handle(program->main());
    const Control& title = program->main().透明标签4;
    const int extent = extentOf(main, title);
    const RECT shown = scaled(title.place());
    EXPECT_LE(extent, shown.right - shown.left);
    EXPECT_GT(inkEnd(main, title), shown.left + extent - extentOf(main, title, true));
}

// A text's width does not scale exactly with the resolution: on a display
// of another one, the labels that fit their text are measured there again.
TEST_F(ScaledWin32, AMoveToAnotherResolutionMeasuresTheFittedLabelsAgainAndKeepsTheFormsSize) {
    // Moves `window` to a display of `to` pixels an inch as Windows does:
    // the size asked for first, then the change with the rectangle.
    const auto move = [&](Window& window, int to) {
        const HWND hwnd = handle(window);
        SIZE asked{};
        EXPECT_TRUE(SendMessageW(hwnd, WM_GETDPISCALEDSIZE, to, reinterpret_cast<LPARAM>(&asked)));
        EXPECT_EQ(asked.cx, scaled(window.design().size.width, to)) << "the form's size, not the present one scaled";
        EXPECT_EQ(asked.cy, scaled(window.design().size.height, to));
        const RECT suggested{10, 20, 10 + asked.cx, 20 + asked.cy};
        SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
        pump(1);
    };
    const int perInch[] = {144, 120, 192, systemPerInch()};
    // A title line widened to its text as measured on its display now.
    const auto widened = [](const Window& window, const Control& title) {
        EXPECT_EQ(title.place().width,
                  std::max(title.design().place.width, window.peer()->textWidth(title.text(), title.look().font)));
    };

    startLocked();
    LockWindow& lock = program->lock();
    for (const int to : perInch) {
        SCOPED_TRACE(to);
        move(lock, to);
        const Control& banner = lock.透明标签1;
        Font font = banner.look().font;
        EXPECT_LE(lock.peer()->textWidth(banner.text(), font), banner.place().width);
        if (font.height < banner.design().look.font.height) {
            ++font.height;
            EXPECT_GT(lock.peer()->textWidth(banner.text(), font), banner.place().width) << "the largest font that fits";
        }
        widened(lock, lock.透明标签4);
    }

    ASSERT_TRUE(program->load(program->main()));
    pump();
    MainWindow& main = program->main();
    for (const int to : perInch) {
        SCOPED_TRACE(to);
        move(main, to);
        widened(main, main.透明标签4);
    }
}

TEST_F(ScaledWin32, AMoveToADisplayOfAnotherResolutionTakesTheSuggestedRectangleAndLaysOutAnew) {
    startLocked();
    ASSERT_TRUE(program->load(program->main()));
    pump();
    MainWindow& main = program->main();
    const HWND hwnd = handle(main);
    const int to = systemPerInch() == 96 ? 144 : 96;
    const RECT suggested{10, 20, 10 + scaled(750, to), 20 + scaled(457, to)};
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    pump();

    RECT outer{};
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(describe(outer), describe(suggested));
    expectChildrenScaled(main, to);
    LOGFONTW note{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(child(main.编辑框1), WM_GETFONT, 0, 0)), sizeof(note), &note);
    LOGFONTW tool{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(child(main.超级按钮_关闭2), WM_GETFONT, 0, 0)), sizeof(tool), &tool);
    EXPECT_EQ(tool.lfHeight, -scaled(24, to)) << "the tool buttons' font made anew";
    LOGFONTW stock{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(stock), &stock);
    EXPECT_EQ(note.lfHeight, MulDiv(stock.lfHeight, to, systemPerInch())) << "the system's font, scaled from its resolution";

    // The face and what is painted on it follow too.
    const Snapshot shown(hwnd);
    const RECT text = scaled(main.编辑框1.place(), to);
    EXPECT_EQ(shown.at(text.left - 1, text.top + 20), kFace);
    // Past the caret at the start of the line.
    EXPECT_EQ(shown.at(text.left + 10, text.top + 20), 0xC06000u) << "the text area's colour";
    const int middle = (text.left + text.right) / 2;
    EXPECT_EQ(shown.at(middle, text.bottom - 1), 0xC06000u);
    EXPECT_EQ(shown.at(middle, text.bottom), kFace);
}

TEST_F(ScaledWin32, ANoteSizeInPointsIsThatManyPointsHereAndEachChoiceIsOneFontLeftBehindByNone) {
    startLocked();
    ASSERT_TRUE(program->load(program->main()));
    pump();
    MainWindow& main = program->main();
    const HWND note = child(main.编辑框1);
    DialogProperties& properties = main.通用对话框1.dialog();
    const Arrivals applied(note, WM_SETFONT, false);
    {
        Program::Command command(*program);
        setFontName(main.编辑框1, "SimSun");
        setFontMember(main.编辑框1, FontMember::Size, 11);
    }
    WhenShown confirm(L"#32770", [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); });
    SendMessageW(child(main.超级按钮_关闭4), BM_CLICK, 0, 0);
    pump();
    ASSERT_TRUE(confirm.seen());
    LOGFONTW shown{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(note, WM_GETFONT, 0, 0)), sizeof(shown), &shown);
    EXPECT_EQ(shown.lfHeight, -MulDiv(11, systemPerInch(), 72)) << "straight from the points";
    EXPECT_EQ(properties.fontSize, 11) << "and back through the dialog's pixels";
    EXPECT_EQ(applied.count(), 1) << "two member writes, one font; the dialog, confirmed unchanged, none";

    // Twenty more choices: each font goes when the next one takes its place.
    const std::size_t before = backend->gdi().liveFonts();
    for (int size = 8; size < 28; ++size) {
        Program::Command command(*program);
        setFontMember(main.编辑框1, FontMember::Size, size);
        setFontMember(main.编辑框1, FontMember::Italic, size % 2);
    }
    EXPECT_EQ(applied.count(), 21);
    EXPECT_EQ(backend->gdi().liveFonts(), before);
}

TEST_F(ScaledWin32, ThePicturesFillTheirScaledBoxes) {
    ASSERT_TRUE(program->load(program->about()));
    pump();
    const Snapshot shown(handle(program->about()));
    for (const Control* box : {&program->about().图片框1, &program->about().图片框2, &program->about().图片框3}) {
        const RECT place = scaled(box->place());
        int left = place.right, right = place.left, top = place.bottom, bottom = place.top;
        for (int y = place.top - 3; y < place.bottom + 3; ++y)
            for (int x = place.left - 3; x < place.right + 3; ++x)
                if (shown.at(x, y) != kFace) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_GE(left, place.left) << box->design().name << ": nothing outside the box";
        EXPECT_LT(right, place.right) << box->design().name;
        EXPECT_GE(top, place.top) << box->design().name;
        EXPECT_LT(bottom, place.bottom) << box->design().name;
        EXPECT_GE(right - left + 1, (place.right - place.left) * 3 / 4) << box->design().name << ": stretched to it";
        EXPECT_GE(bottom - top + 1, (place.bottom - place.top) * 3 / 4) << box->design().name;
    }
}

// The picture at `size` by point sampling: each new pixel one old pixel, the
// one under its centre, as GdiAlphaBlend stretches whatever its mode.
Pixels sampledAt(const Pixels& picture, Size size) {
    Pixels sampled{size, {}};
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const int fromX = (2 * x + 1) * picture.size.width / (2 * size.width);
            const int fromY = (2 * y + 1) * picture.size.height / (2 * size.height);
            const auto at = picture.bytes.begin() + (std::ptrdiff_t(fromY) * picture.size.width + fromX) * 4;
            sampled.bytes.insert(sampled.bytes.end(), at, at + 4);
        }
    return sampled;
}

// How far a snapshot's pixels in `place` are from `picture` blended over the
// face: the largest difference of one channel, and the mean one.
struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference differenceOver(const Pixels& picture, const RECT& place, const Snapshot& shown) {
    Difference difference;
    long long total = 0;
    for (int y = 0; y < picture.size.height; ++y)
        for (int x = 0; x < picture.size.width; ++x) {
            const std::uint8_t* pixel = picture.bytes.data() + (std::size_t(y) * picture.size.width + x) * 4;
            const COLORREF there = shown.at(place.left + x, place.top + y);
            const int face[] = {GetBValue(kFace), GetGValue(kFace), GetRValue(kFace)};
            const int seen[] = {GetBValue(there), GetGValue(there), GetRValue(there)};
            for (int c = 0; c < 3; ++c) {
                const int blended = pixel[c] + face[c] * (255 - pixel[3]) / 255;
                const int apart = std::abs(blended - seen[c]);
                difference.largest = std::max(difference.largest, apart);
                total += apart;
            }
        }
    difference.mean = double(total) / (3.0 * picture.size.width * picture.size.height);
    return difference;
}

TEST_F(ScaledWin32, ThePicturesAreTheirImagesAveragedDownToTheirBoxesNotSampled) {
    ASSERT_TRUE(program->load(program->about()));
    pump();
    const Snapshot shown(handle(program->about()));
    const std::pair<const Control*, Picture> boxes[] = {{&program->about().图片框1, Picture::AboutTall},
                                                        {&program->about().图片框2, Picture::AboutSquare}};
    for (const auto& [box, picture] : boxes) {
        SCOPED_TRACE(box->design().name);
        const RECT place = scaled(box->place());
        const Size size{place.right - place.left, place.bottom - place.top};
        const std::optional<Pixels> image = decodePng(assetBytes(picture));
        ASSERT_TRUE(image);
        ASSERT_GT(image->size.width, size.width) << "drawn down from a larger image";
        const Pixels averaged = scaledByArea(*image, size);
        const Difference drawn = differenceOver(averaged, place, shown);
        EXPECT_LE(drawn.largest, 3) << "mean " << drawn.mean;
        // What a point-sampled picture would have shown is told apart.
        const Difference sampled = differenceOver(sampledAt(*image, size), place, shown);
        EXPECT_GT(sampled.mean, 2 * drawn.mean + 1) << "largest " << sampled.largest;
    }
}

// A picture of known pixels, each a case: opaque, half and fully clear,
// a faint one and white; its rows run top to bottom.
TEST(PngPictures, DecodeToTopDownBlueGreenRedAlphaPremultiplied) {
    static const unsigned char png[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9D, 0x74, 0x66, 0x1A, 0x00, 0x00, 0x00,
        0x1D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x08, 0x1B, 0x40, 0x14, 0x03,
        0x97, 0x88, 0xDC, 0xFF, 0x13, 0x29, 0x46, 0xC6, 0xFF, 0x81, 0x00, 0x00, 0x7B, 0x5C, 0x0B, 0x45, 0xD0, 0x3A,
        0x64, 0xC6, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // Red, green at alpha 128, clear blue; (10, 20, 30), (200, 100, 50) at
    // alpha 51, white: as red, green, blue, alpha in the file.
    const std::vector<std::uint8_t> expected{0,  0,  255, 255, 0,  128, 0,  128, 0,   0,   0,   0,
                                             30, 20, 10,  255, 10, 20,  40, 51,  255, 255, 255, 255};
    const std::optional<Pixels> decoded = decodePng(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size.width, 3);
    EXPECT_EQ(decoded->size.height, 2);
    EXPECT_EQ(decoded->bytes, expected);

    // A cut-off file and bytes of another kind are no picture.
    EXPECT_FALSE(decodePng(std::span<const unsigned char>(png, 40)));
    static const unsigned char notPng[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(decodePng(notPng));
}

}  // namespace
}  // namespace inkmoss
