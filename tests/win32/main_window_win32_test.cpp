// The main window on the real platform, in this process: the hand-over from
// the lock window through the real timers, what the window paints, its
// notification-area icon and pop-up menu, minimising, and Esc's question.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "about/about_window.h"
#include "app/deployment.h"
#include "app/ui_texts.h"
#include "editor/main_window.h"
#include "lock/lock_window.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

// Exact pixel values that snapshots are compared with. kFace is the window's face below the text
// area and behind the labels. kDeepBlue is the tool buttons and the empty text area, as the paint
// test below checks them.
constexpr COLORREF kFace = 0xFF8800;
constexpr COLORREF kDeepBlue = 0xC06000;

using Corner = std::pair<int, int>;

// The outer rectangle in screen coordinates, frame included. If GetWindowRect fails, the rectangle
// stays all zero.
RECT outerOf(HWND hwnd) {
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    return outer;
}

Corner topLeftOf(HWND hwnd) {
    const RECT outer = outerOf(hwnd);
    return {outer.left, outer.top};
}

// The top-left the window would have if centred on the primary screen by its outer size. For
// example, a 1920-pixel screen and a 766-pixel-wide window give (1920 - 766) / 2 = 577; integer
// division drops any half pixel.
Corner centredOnTheScreen(HWND hwnd) {
    const RECT outer = outerOf(hwnd);
    return {(GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2,
            (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2};
}

// Whether another window could take Enter as its system-wide hot key.
bool enterIsFree() {
    // A throwaway popup holds the trial registration. RegisterHotKey fails while another window of
    // the session holds Enter, so success means Enter is free. The trial registration is undone at
    // once, so the check itself holds nothing.
    const HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const bool taken = RegisterHotKey(other, 1, 0, VK_RETURN);
    if (taken) UnregisterHotKey(other, 1);
    DestroyWindow(other);
    return taken;
}

// Reads a shown pop-up menu's item texts by position, through the menu handle that MN_GETHMENU
// returns. The 64-character buffer cuts any longer text, and the length GetMenuStringW returns
// frames the view, so an item with no text comes back empty.
std::vector<Text> itemsOf(HWND menuWindow) {
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    std::vector<Text> items;
    for (int item = 0; item < GetMenuItemCount(menu); ++item) {
        wchar_t text[64] = {};
        const int length = GetMenuStringW(menu, item, text, static_cast<int>(std::size(text)), MF_BYPOSITION);
        items.push_back(narrow(std::wstring_view(text, static_cast<std::size_t>(length))));
    }
    return items;
}

// Each helper pumps after its send, so anything the window's handler posts has run before the test
// checks the result.
class MainWindowWin32 : public MainWindowProgram {
protected:
    // Where the hand-over leaves the program, without waiting for it.
    void openMain() {
        MainWindowProgram::openMain();
        // The base returns once the main window is up. The lock window must already be unloaded,
        // or the later checks would be looking at two windows at once.
        ASSERT_FALSE(program->lock().loaded());
    }
    void click(const Control& button) {
        SendMessageW(child(button), BM_CLICK, 0, 0);
        pump();
    }
    // A report of the notification area about the window's icon.
    void tray(UINT mouseMessage) {
        // wParam carries the icon id and lParam the mouse message, the layout the window's tray
        // handler receives from the notification area.
        SendMessageW(window(), kTrayMessage, kTrayIconId, mouseMessage);
        pump();
    }
    // Away from the centre, so a return to the old place and a centring
    // differ.
    void moveAside() {
        // SWP_NOACTIVATE leaves activation and focus where they were, so moving aside changes only
        // the position.
        SetWindowPos(window(), nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pump();
        ASSERT_EQ(topLeftOf(window()), Corner(40, 30));
    }
};

TEST_F(MainWindowWin32, TheUnlockHandsOverToTheCentredMainWindowAfterFourAndAHalfSeconds) {
    makeFolder(dir + std::string(ui::settings_folder));
    // A password file holding the password that is typed into the lock window next.
    writeFile(dir + std::string(ui::password_file), "[ZH]\r\nMM=secret\r\n");
    program->start();
    pump();
    LockWindow& lock = program->lock();
    const HWND lockWindow = handle(lock);
    type(lock.编辑框2, L"secret");

    SendMessageW(child(lock.超级按钮1), BM_CLICK, 0, 0);
    // The tick count is taken straight after the click, before any pumping, so the hand-over time
    // is measured from the unlock itself.
    const ULONGLONG unlocked = GetTickCount64();
    std::vector<int> widths;
    // pumpUntil asks the predicate after every message, so each step of the bar's width is
    // recorded; only changes are kept, so repeated widths count once.
    ASSERT_TRUE(pumpUntil(
        [&] {
            if (const int width = lock.外形框3.width(); widths.empty() || widths.back() != width)
                widths.push_back(width);
            return main().loaded();
        },
        10000))
        << "the main window came";
    const ULONGLONG handedOver = GetTickCount64() - unlocked;
    // 4450 ms leaves 50 ms below four and a half seconds for the granularity of the timers; 6000
    // ms bounds the hand-over from above.
    EXPECT_GE(handedOver, 4450u);
    EXPECT_LT(handedOver, 6000u);
    EXPECT_GE(widths.size(), 20u) << "the bar grew step by step";
    // adjacent_find with greater_equal finds the first width that is not smaller than the next
    // one. Reaching end() means the widths rose strictly at every step.
    EXPECT_EQ(std::ranges::adjacent_find(widths, std::greater_equal<>()), widths.end()) << "and never shrank";
    EXPECT_EQ(widths.back() % 10, 0);

    // The message that loaded the main window has just been handled.
    EXPECT_TRUE(IsWindowVisible(window()));
    EXPECT_FALSE(IsWindowVisible(lockWindow)) << "hidden at once";
    // The lock window's destruction is queued as a request, so right after the hand-over it still
    // exists, hidden.
    EXPECT_TRUE(IsWindow(lockWindow)) << "destroyed only when the loop reaches the request";
    EXPECT_TRUE(enterIsFree()) << "the hidden lock window is no longer active and let go of Enter";
    RECT client{};
    GetClientRect(window(), &client);
    // The client area is 750 by 457; the label loops in the paint test clip to these same bounds.
    EXPECT_EQ(client.right, 750);
    EXPECT_EQ(client.bottom, 457);
    EXPECT_EQ(topLeftOf(window()), centredOnTheScreen(window()));
    EXPECT_TRUE(trayHasIcon(window()));

    // Waits up to two seconds for the queued destruction to be handled.
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(lockWindow); }, 2000));
    EXPECT_FALSE(lock.loaded());
    EXPECT_TRUE(main().loaded());
    EXPECT_TRUE(IsWindowVisible(window()));
    EXPECT_TRUE(enterIsFree()) << "the hot key went with the lock window";
}

TEST_F(MainWindowWin32, PaintsTheFaceTheToolColumnTheTextAreaAndTheBottomLabels) {
    openMain();
    const Snapshot shown(window());
    EXPECT_EQ(shown.at(400, 430), kFace) << "the face below the text area";
    EXPECT_EQ(shown.at(16, 67), kDeepBlue) << "the open button";
    EXPECT_EQ(shown.at(60, 404), kDeepBlue) << "the music button";
    EXPECT_EQ(shown.at(400, 200), kDeepBlue) << "the empty text area";

    // Transparent labels: white text straight on the face.
    for (const Control* text : {&main().透明标签5, &main().透明标签2, &main().透明标签1}) {
        SCOPED_TRACE(text->design().name);
        const Rect place = text->place();
        int white = 0;
        int face = 0;
        // Both loops stop at the client edge, so only the visible pixels of a label that reaches
        // past it are counted. The one-third threshold still uses the full size.
        for (int y = place.top; y < place.top + place.height && y < 457; ++y)
            for (int x = place.left; x < place.left + place.width && x < 750; ++x) {
                const COLORREF colour = shown.at(x, y);
                white += colour == 0xFFFFFF;
                face += colour == kFace;
            }
        EXPECT_GT(white, 10);
        EXPECT_GT(face, place.width * place.height / 3);
    }
}

TEST_F(MainWindowWin32, BothCornerButtonsMinimiseAndADoubleClickOnTheIconBringsTheWindowBack) {
    openMain();
    main().编辑框1.setText("note");
    for (const Control* button : {&main().超级按钮_关闭1, &main().超级按钮_关闭}) {
        SCOPED_TRACE(button->design().name);
        // Called on each round, because the double click that ended the previous round restored
        // the window to 40,30 anyway.
        moveAside();
        click(*button);
        EXPECT_TRUE(IsIconic(window()));
        EXPECT_TRUE(main().loaded());
        EXPECT_TRUE(trayHasIcon(window()));
        EXPECT_EQ(main().编辑框1.text(), "note");

        // A button-up alone must leave the window minimised; only the double click restores it.
        tray(WM_LBUTTONUP);
        EXPECT_TRUE(IsIconic(window())) << "a single click does nothing";
        tray(WM_LBUTTONDBLCLK);
        EXPECT_FALSE(IsIconic(window()));
        EXPECT_TRUE(IsWindowVisible(window()));
        EXPECT_EQ(topLeftOf(window()), Corner(40, 30)) << "back where it was";
    }
}

TEST_F(MainWindowWin32, ARightClickOnTheIconPopsUpTheMenuAtTheMouse) {
    openMain();
    // The cursor position is in screen coordinates; the menu must open with its top-left exactly
    // there.
    SetCursorPos(200, 300);
    // Both reports are tried, because the icon's notification version decides which of them a
    // right click produces.
    for (const UINT report : {static_cast<UINT>(WM_RBUTTONUP), static_cast<UINT>(WM_CONTEXTMENU)}) {
        std::vector<Text> items;
        RECT shownAt{};
        // #32768 is the system's class for menu windows. The callback reads the menu and then
        // calls EndMenu, so the menu's modal loop returns and tray() can go on.
        WhenShown menu(L"#32768", [&](HWND popup) {
            items = itemsOf(popup);
            GetWindowRect(popup, &shownAt);
            EndMenu();
        });
        tray(report);
        ASSERT_TRUE(menu.seen()) << report;
        EXPECT_EQ(items, (std::vector<Text>{Text(ui::menu_show), Text(ui::menu_journal), Text(ui::menu_about), Text(ui::menu_change_password), Text(ui::menu_lock), Text(ui::menu_exit)}));
        EXPECT_EQ(shownAt.left, 200);
        EXPECT_EQ(shownAt.top, 300);
    }
    // EndMenu closes the menu without a choice, so the main window stays and no about window
    // opens.
    EXPECT_TRUE(main().loaded()) << "closing the menu chooses nothing";
    EXPECT_FALSE(program->about().loaded());
}

// The icon's menu belongs to a window in the background: the user clicked
// the notification area. Unless that window comes forward, a click
// elsewhere leaves the menu open.
TEST_F(MainWindowWin32, TheIconsMenuBringsItsWindowForwardAndLetsItsEndTakeEffect) {
    openMain();
    // A visible popup of this process is brought forward, so that the main window is in the
    // background when the icon's message arrives.
    const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                       nullptr, nullptr);
    SetForegroundWindow(other);
    pump();
    ASSERT_EQ(GetForegroundWindow(), other);
    HWND foreground = nullptr;
    WhenShown menu(L"#32768", [&](HWND) {
        // Read while the menu is still shown.
        foreground = GetForegroundWindow();
        EndMenu();
    });
    SendMessageW(window(), kTrayMessage, kTrayIconId, WM_RBUTTONUP);
    ASSERT_TRUE(menu.seen());
    EXPECT_EQ(foreground, window());
    MSG msg;
    // With both filter bounds zero, PeekMessageW takes any message queued for the window, so this
    // checks that something was posted after the menu closed.
    EXPECT_TRUE(PeekMessageW(&msg, window(), WM_NULL, WM_NULL, PM_REMOVE)) << "the message that follows the menu";
    DestroyWindow(other);
}

TEST_F(MainWindowWin32, TheIconComesBackWithANewNotificationAreaAndGoesWithTheSession) {
    openMain();
    ASSERT_TRUE(trayHasIcon(window()));
    // Explorer ended, and its icons with it.
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window();
    data.uID = kTrayIconId;
    // Removing the icon through the shell stands for the icons that go when the notification
    // area's process ends.
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
    ASSERT_FALSE(trayHasIcon(window()));
    // TaskbarCreated is the registered message a newly started taskbar broadcasts; the window
    // answers it by adding its icon again.
    SendMessageW(window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(trayHasIcon(window())) << "the new Explorer shows it again";

    // A query followed by WM_ENDSESSION with FALSE is a log-off that was called off, so the icon
    // must stay.
    SendMessageW(window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    SendMessageW(window(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_TRUE(trayHasIcon(window())) << "a log-off that was called off";
    SendMessageW(window(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_FALSE(trayHasIcon(window())) << "no ghost of it after the session";
}

// The menu's items, chosen with the keyboard as a user would.
class TrayMenuWin32 : public MainWindowWin32 {
protected:
    void choose(int item) {
        WhenShown menu(L"#32768", [item](HWND popup) {
            // A fresh menu has no item selected, so item + 1 downs land on the item. For example,
            // item 2 posts three downs. Posted keys queue in order, so Enter comes after all of
            // them.
            for (int down = 0; down <= item; ++down) PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
        });
        tray(WM_RBUTTONUP);
        ASSERT_TRUE(menu.seen());
    }
};

TEST_F(TrayMenuWin32, AboutOpensTheAboutWindow) {
    openMain();
    choose(trayItem(ui::menu_about));
    ASSERT_TRUE(program->about().loaded());
    EXPECT_TRUE(IsWindowVisible(handle(program->about())));
}

TEST_F(TrayMenuWin32, ExitEndsTheProgramAndTakesTheIconAlong) {
    openMain();
    const HWND mainWindow = window();
    // The about window is loaded first, so that Exit has to close it as well.
    program->load(program->about());
    WhenShown menu(L"#32768", [](HWND popup) {
        for (int down = 0; down <= trayItem(ui::menu_exit); ++down) PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
    });
    // Without pumping afterwards: the quit message is the loop's to find.
    SendMessageW(mainWindow, kTrayMessage, kTrayIconId, WM_RBUTTONUP);
    ASSERT_TRUE(menu.seen());
    EXPECT_FALSE(main().loaded());
    EXPECT_FALSE(program->about().loaded()) << "every window goes";
    EXPECT_FALSE(IsWindow(mainWindow));
    EXPECT_FALSE(trayHasIcon(mainWindow));
    // The loop the program runs in ends by itself, exit code 0.
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); });
    EXPECT_EQ(backend->messageLoop(), 0);
    KillTimer(nullptr, watchdog);
}

TEST_F(TrayMenuWin32, ShowWindowBringsAMinimisedWindowBackCentred) {
    openMain();
    moveAside();
    click(main().超级按钮_关闭1);
    ASSERT_TRUE(IsIconic(window()));
    choose(trayItem(ui::menu_show));
    EXPECT_FALSE(IsIconic(window()));
    // Show Window centres the window, unlike the icon's double click, which puts it back at 40,30.
    EXPECT_EQ(topLeftOf(window()), centredOnTheScreen(window()));
}

TEST_F(MainWindowWin32, TheBottomLabelsOpenTheAboutWindowAndThePromotionPage) {
    openMain();
    // Client point (700, 445) lies on the about label. The second press at the same point must
    // find the existing about window rather than open another.
    SendMessageW(window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(700, 445));
    pump();
    ASSERT_TRUE(program->about().loaded());
    const HWND about = handle(program->about());
    SendMessageW(window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(700, 445));
    pump();
    EXPECT_EQ(handle(program->about()), about) << "no second about window";

    SendMessageW(window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(730, 424));
    // backend->opened lists every address the program asked to open; exactly one is expected.
    EXPECT_EQ(backend->opened, std::vector<Text>{Text(deployment::kPromotionAddress)});
}

// The pixels of a control's place on the window, row by row.
std::vector<COLORREF> pixelsOf(HWND window, const Control& control) {
    // A new snapshot on every call, so each comparison sees the current paint. Pixels are pushed
    // row by row, so two results are equal only if every pixel matches.
    const Snapshot shown(window);
    const Rect place = control.placeInWindow();
    std::vector<COLORREF> pixels;
    for (int y = place.top; y < place.top + place.height; ++y)
        for (int x = place.left; x < place.left + place.width; ++x) pixels.push_back(shown.at(x, y));
    return pixels;
}

TEST_F(MainWindowWin32, TheFocusShowsOnceTheUserWorksByKeyboardAndNeverForTheMouse) {
    openMain();
    Control& clear = main().超级按钮_关闭3;
    Control& open = main().超级按钮_关闭2;
    const std::vector<COLORREF> clearAlone = pixelsOf(window(), clear);
    const std::vector<COLORREF> openAlone = pixelsOf(window(), open);

    // Pressed with the mouse, the button takes the focus and looks as before.
    SendMessageW(child(clear), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(child(clear), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    pump();
    ASSERT_EQ(GetFocus(), child(clear));
    EXPECT_TRUE(pixelsOf(window(), clear) == clearAlone) << "a mouse user sees the form as it was";

    // Starting from the text area, one Tab reaches the open button. From then on the user works by
    // keyboard, so the cue appears.
    main().setFocus(main().编辑框1);
    pressKeys(*backend, {VK_TAB});
    ASSERT_EQ(GetFocus(), child(open));
    EXPECT_FALSE(pixelsOf(window(), open) == openAlone) << "the focused button shows its focus";
    pressKeys(*backend, {VK_TAB});
    ASSERT_EQ(GetFocus(), child(clear));
    EXPECT_TRUE(pixelsOf(window(), open) == openAlone) << "and lets it go with the focus";
    EXPECT_FALSE(pixelsOf(window(), clear) == clearAlone);
}

TEST_F(MainWindowWin32, AboutIsReachedByTabOpenedByEnterAndClosedByEsc) {
    openMain();
    Control& about = main().透明标签2;
    const std::vector<COLORREF> alone = pixelsOf(window(), about);
    ASSERT_EQ(GetFocus(), text());
    // Three Shift+Tab presses go back from the text area past the two corner buttons and onto the
    // label.
    for (int back = 0; back < 3; ++back) pressKeys(*backend, {VK_SHIFT, VK_TAB});
    ASSERT_EQ(main().focus(), &about) << "back past \"×\" and \"-\"";
    // The label has no window of its own, so the main window keeps the system focus while the
    // program's own focus is on the label.
    EXPECT_EQ(GetFocus(), window()) << "the window holds the focus for the label painted on it";
    EXPECT_FALSE(pixelsOf(window(), about) == alone) << "a focus rectangle round it";

    pressKeys(*backend, {VK_RETURN});
    ASSERT_TRUE(program->about().loaded());
    const HWND aboutWindow = handle(program->about());
    // Esc is pressed only once the about window is in the foreground, so the key reaches that
    // window.
    ASSERT_TRUE(pumpUntil([&] { return GetForegroundWindow() == aboutWindow; }, 2000));
    pressKeys(*backend, {VK_ESCAPE});
    EXPECT_FALSE(program->about().loaded()) << "Esc closed it";
    EXPECT_TRUE(main().loaded());

    main().setFocus(main().透明标签1);
    pressKeys(*backend, {VK_SPACE});
    EXPECT_EQ(backend->opened, std::vector<Text>{Text(deployment::kPromotionAddress)}) << "Space on 推广";
}

// The program's import of SystemParametersInfoW, the slot every call of it
// goes through.
extern "C" decltype(&SystemParametersInfoW) __imp_SystemParametersInfoW;

// Wine keeps no high-contrast setting: SPI_SETHIGHCONTRAST changes nothing
// there and SPI_GETHIGHCONTRAST always says off. For as long as it lives,
// this keeps the setting as Windows does, in front of the system's function,
// which answers every other question.
class HighContrastKept {
public:
    // The system's pointer is saved before the slot is replaced, so calls other than the two
    // intercepted ones still reach it. The members are static because answer is a plain function
    // pointer; this supports one instance at a time.
    HighContrastKept() {
        system_ = __imp_SystemParametersInfoW;
        replaceImport(&HighContrastKept::answer);
    }
    ~HighContrastKept() { replaceImport(system_); }
    HighContrastKept(const HighContrastKept&) = delete;
    HighContrastKept& operator=(const HighContrastKept&) = delete;

private:
    // The import slot's page is made writable for a single store, and its previous protection is
    // then put back.
    static void replaceImport(decltype(&SystemParametersInfoW) function) {
        DWORD previous = 0;
        VirtualProtect(&__imp_SystemParametersInfoW, sizeof(function), PAGE_READWRITE, &previous);
        __imp_SystemParametersInfoW = function;
        VirtualProtect(&__imp_SystemParametersInfoW, sizeof(function), previous, &previous);
    }
    // The set is kept here and never reaches the system. A get asks the system and then replaces
    // only the HCF_HIGHCONTRASTON bit with the kept one, so every other flag of the answer stays
    // the system's own.
    static BOOL WINAPI answer(UINT action, UINT size, PVOID data, UINT update) {
        auto* setting = static_cast<HIGHCONTRASTW*>(data);
        if (action == SPI_SETHIGHCONTRAST) {
            flags_ = setting->dwFlags;
            return TRUE;
        }
        const BOOL answered = system_(action, size, data, update);
        if (action == SPI_GETHIGHCONTRAST && answered)
            setting->dwFlags = (setting->dwFlags & ~HCF_HIGHCONTRASTON) | (flags_ & HCF_HIGHCONTRASTON);
        return answered;
    }

    // Shared by the static answer; flags_ starts with high contrast off.
    static inline decltype(&SystemParametersInfoW) system_ = nullptr;
    static inline DWORD flags_ = 0;
};

// Windows' high-contrast setting, turned on or off for this session only.
void setHighContrast(HWND window, bool on) {
    HIGHCONTRASTW setting{};
    setting.cbSize = sizeof(setting);
    setting.dwFlags = on ? HCF_HIGHCONTRASTON : 0;
    // SPIF_SENDCHANGE is passed along, but the test does not rely on a broadcast; the direct send
    // below delivers the change.
    SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof(setting), &setting, SPIF_SENDCHANGE);
    // What the system sends every top-level window.
    SendMessageW(window, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    // The pump lets the window repaint in its new colours before any snapshot is taken.
    pump();
}

bool highContrastOn() {
    HIGHCONTRASTW setting{};
    setting.cbSize = sizeof(setting);
    // True only when the call succeeds and the on bit is set.
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(setting), &setting, 0) &&
           (setting.dwFlags & HCF_HIGHCONTRASTON);
}

TEST_F(MainWindowWin32, UnderHighContrastTheToolButtonsWearTheSystemsColours) {
    // Declared before afterwards, so it is destroyed after it. The switch back to off therefore
    // still goes through the intercepted function, and only then is the system's pointer put back.
    const HighContrastKept setting;
    openMain();
    const Rect open = main().超级按钮_关闭2.place();
    const auto inkOfOpen = [&](COLORREF colour) {
        const Snapshot shown(window());
        int count = 0;
        for (int y = open.top; y < open.top + open.height; ++y)
            for (int x = open.left; x < open.left + open.width; ++x) count += shown.at(x, y) == colour;
        return count;
    };
    setHighContrast(window(), true);
    // The destructor turns high contrast off even when an ASSERT leaves the test early.
    struct TurnedOffAgain {
        HWND window;
        ~TurnedOffAgain() { setHighContrast(window, false); }
    } afterwards{window()};
    ASSERT_TRUE(highContrastOn());

    // Sampled two pixels inside the button's corner, clear of its edge.
    EXPECT_EQ(Snapshot(window()).at(open.left + 2, open.top + 2), GetSysColor(COLOR_BTNFACE)) << "the button's face";
    EXPECT_GT(inkOfOpen(GetSysColor(COLOR_BTNTEXT)), 5) << "its \"+\"";
    EXPECT_EQ(inkOfOpen(kDeepBlue), 0);
    EXPECT_EQ(Snapshot(window()).at(400, 430), GetSysColor(COLOR_WINDOW)) << "the window's face";

    setHighContrast(window(), false);
    EXPECT_EQ(Snapshot(window()).at(open.left + 2, open.top + 2), kDeepBlue) << "the form's colours again";
}

// Esc on the main window, through the program's own message loop.
struct EscCase {
    // The case's name, which becomes the test's name and what PrintTo shows.
    const char* what;
    int answer;  // to the question; 0 for a note never typed in, which asks none
    // Whether the main window, its icon and its note survive Esc.
    bool stays;
    friend void PrintTo(const EscCase& esc, std::ostream* out) { *out << esc.what; }
};

class EscOnTheMainWindow : public MainWindowWin32, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscOnTheMainWindow, AsksOnlyAboutAChangedNote) {
    const EscCase& esc = GetParam();
    openMain();
    const HWND hwnd = window();
    // Only the cases that answer a question type a note, which marks it changed.
    if (esc.answer) type(main().编辑框1, L"今天");

    std::vector<Text> asked;
    WhenShown box(L"#32770", [&](HWND shown) {
        asked = textsOf(shown);
        // A question that should not have come is answered as well, so the
        // loop goes on to its end.
        PostMessageW(shown, WM_COMMAND, esc.answer ? esc.answer : IDYES, 0);
        // The loop would wait on for a window that stays.
        PostQuitMessage(0);
    });
    // Should the window stay without a question, the loop still ends.
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); });
    // Posted to the edit box, so Esc travels through the program's own message loop as a real key
    // would.
    PostMessageW(child(main().编辑框1), WM_KEYDOWN, VK_ESCAPE, 0);
    // The loop returns its quit code: 0 from the box's callback or from the program ending, 99
    // from the watchdog.
    const int code = backend->messageLoop();
    KillTimer(nullptr, watchdog);

    EXPECT_EQ(box.seen(), esc.answer != 0);
    if (esc.answer) {
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), ui::info_caption);
        EXPECT_NE(std::find(asked.begin(), asked.end(), Text(ui::unsaved_question)), asked.end());
    }
    EXPECT_EQ(main().loaded(), esc.stays);
    // IsWindow returns a BOOL; comparing with FALSE turns it into a bool for the comparison with
    // stays.
    EXPECT_EQ(IsWindow(hwnd) != FALSE, esc.stays);
    EXPECT_EQ(trayHasIcon(hwnd), esc.stays);
    if (esc.stays) {
        // The text must equal the bytes the same typing gives, as the changed_no case leaves it.
        EXPECT_EQ(main().编辑框1.text(), "\xBD\xF1\xCC\xEC") << "the note is kept";
    }
    EXPECT_EQ(code, 0) << "the answer or the last window ended the loop, not the watchdog";
}

INSTANTIATE_TEST_SUITE_P(MainWindowWin32, EscOnTheMainWindow,
                         ::testing::Values(EscCase{"unchanged", 0, false}, EscCase{"changed_no", IDNO, true},
                                           EscCase{"changed_yes", IDYES, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// A user who reaches for Esc and then Enter by habit: the question's default
// answer keeps the note.
TEST_F(MainWindowWin32, EscThenEnterOnTheQuestionKeepsTheWindowAndItsNote) {
    openMain();
    type(main().编辑框1, L"今天");
    ASSERT_EQ(GetFocus(), text());
    // strike sends real keystrokes, so Enter presses whichever button the box holds as its
    // default.
    WhenShown box(L"#32770", [](HWND) { strike({VK_RETURN}); });
    strike({VK_ESCAPE});
    // The program's loop runs until the box has been seen and has closed again, or five seconds
    // pass.
    const bool answered = loopUntil(*backend, [&] { return box.seen() && !questionShown(); }, 5000);
    // Handles whatever the answer left queued before the checks.
    pump();
    EXPECT_TRUE(box.seen()) << "Esc asked";
    EXPECT_TRUE(answered) << "Enter answered";
    ASSERT_TRUE(main().loaded());
    EXPECT_TRUE(IsWindowVisible(window()));
    EXPECT_EQ(main().编辑框1.text(), "\xBD\xF1\xCC\xEC");
}

}  // namespace
}  // namespace inkmoss
