// The web radio on the real platform: the system's web view in its hidden
// container, what a press of the music switch sends it to, and a program
// that goes on working where no web engine is installed (as under Wine).
#include <windows.h>
#include <exdisp.h>
#include <exdispid.h>
#include <ocidl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/deployment.h"
#include "app/ui_texts.h"
#include "editor/main_window.h"
#include "platform/win32/web_view.h"
#include "tests/win32/program_fixture.h"

namespace inkmoss {
namespace {

// Notes the address of every navigation the web view is about to start.
class NavigationLog final : public IDispatch {
public:
    explicit NavigationLog(IWebBrowser2* browser) : browser_(browser) {
        IConnectionPointContainer* points = nullptr;
        if (FAILED(browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)))) return;
        if (SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &point_))) point_->Advise(this, &cookie_);
        points->Release();
    }
    ~NavigationLog() {
        if (point_) {
            point_->Unadvise(cookie_);
            point_->Release();
        }
    }
    NavigationLog(const NavigationLog&) = delete;
    NavigationLog& operator=(const NavigationLog&) = delete;

    bool listening() const { return cookie_ != 0; }
    std::vector<std::wstring> addresses;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid != IID_IUnknown && iid != IID_IDispatch && iid != DIID_DWebBrowserEvents2) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IDispatch*>(this);
        return S_OK;
    }
    // Lives on the test's stack.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
        // BeforeNavigate2's arguments come last first: the address is the
        // sixth from the end, a variant by reference.
        if (member == DISPID_BEFORENAVIGATE2 && params && params->cArgs == 7) {
            const VARIANT& url = params->rgvarg[5];
            const VARIANT* value = (url.vt & VT_BYREF) ? url.pvarVal : &url;
            if (value && value->vt == VT_BSTR && value->bstrVal) addresses.emplace_back(value->bstrVal);
        }
        return S_OK;
    }

private:
    IWebBrowser2* browser_;
    IConnectionPoint* point_ = nullptr;
    DWORD cookie_ = 0;
};

// Visible top-level windows of other processes: the prompt of an engine
// installer would be one.
std::vector<HWND> foreignWindows() {
    std::vector<HWND> found;
    EnumWindows(
        [](HWND hwnd, LPARAM into) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(hwnd, &process);
            if (process != GetCurrentProcessId() && IsWindowVisible(hwnd))
                reinterpret_cast<std::vector<HWND>*>(into)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Watches from a thread of its own for windows of other processes that
// were not there before, notes their titles and closes them: a prompt the
// program waits on would otherwise hang the test instead of failing it.
class PromptWatch {
public:
    PromptWatch() : before_(foreignWindows()), thread_([this] { watch(); }) {}
    ~PromptWatch() {
        stop_ = true;
        thread_.join();
    }
    PromptWatch(const PromptWatch&) = delete;
    PromptWatch& operator=(const PromptWatch&) = delete;

    std::vector<Text> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    void watch() {
        while (!stop_) {
            for (HWND hwnd : foreignWindows()) {
                if (std::find(before_.begin(), before_.end(), hwnd) != before_.end()) continue;
                const Text title = windowText(hwnd);
                {
                    std::lock_guard lock(mutex_);
                    seen_.push_back(title);
                }
                before_.push_back(hwnd);
                PostMessageW(hwnd, WM_CLOSE, 0, 0);
            }
            Sleep(100);
        }
    }

    std::vector<HWND> before_;
    std::mutex mutex_;
    std::vector<Text> seen_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

class WebRadioWin32 : public InProcessProgram {
protected:
    void SetUp() override {
        program->start();
        ASSERT_TRUE(program->load(main()));
        pump();
    }
    MainWindow& main() const { return program->main(); }
    WebView* view() const { return static_cast<Win32ControlPeer*>(main().超文本浏览框1.peer())->webView(); }
};

TEST_F(WebRadioWin32, TheWebViewIsMadeHiddenAndAPressSendsItToTheRadio) {
    const HWND container = child(main().超文本浏览框1);
    ASSERT_TRUE(container);
    EXPECT_FALSE(IsWindowVisible(container));
    RECT place{};
    GetWindowRect(container, &place);
    MapWindowPoints(nullptr, handle(main()), reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, 384);
    EXPECT_EQ(place.top, 16);
    EXPECT_EQ(place.right - place.left, 64);
    EXPECT_EQ(place.bottom - place.top, 36);
    ASSERT_NE(view(), nullptr) << "the system's web view is there";

    NavigationLog log(view()->browser());
    ASSERT_TRUE(log.listening());
    const Text before = main().超文本浏览框1.address();
    SendMessageW(child(main().超级按钮_关闭8), BM_CLICK, 0, 0);
    pump();
    const bool wasPlaying = before == deployment::kRadioAddress;
    const std::string_view expected = wasPlaying ? deployment::kPortalAddress : deployment::kRadioAddress;
    ASSERT_FALSE(log.addresses.empty());
    EXPECT_NE(log.addresses.front().find(wide(expected)), std::wstring::npos) << "location before: " << before;
    EXPECT_EQ(main().超级按钮_关闭8.text(), wasPlaying ? ui::music_off : ui::music_on);
}


TEST_F(WebRadioWin32, PagesThatArriveAskToInstallNothingAndTheProgramGoesOn) {
    PromptWatch watch;
    const Text page = dir + "\\radio.html";
    writeFile(page, "<html><body><p>radio</p></body></html>");
    for (const Text& address : {Text("about:blank"), page}) {
        main().超文本浏览框1.setAddress(address);
        pumpUntil([] { return false; }, 3000);
    }
    EXPECT_TRUE(watch.seen().empty()) << "asked: " << (watch.seen().empty() ? "" : watch.seen().front());

    // Still working: the switch, the skin window and the notice.
    SendMessageW(child(main().超级按钮_关闭8), BM_CLICK, 0, 0);
    pump();
    EXPECT_TRUE(main().超级按钮_关闭9.visible());
    SendMessageW(child(main().超级按钮_关闭7), BM_CLICK, 0, 0);
    pump();
    EXPECT_TRUE(program->skin().loaded());
    EXPECT_EQ(main().超级按钮_关闭9.text(), ui::choose_skin);
}

TEST_F(WebRadioWin32, TheProgramAsksForTheCurrentDocumentModeUnderItsOwnName) {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    const std::wstring name = path.substr(path.rfind(L'\\') + 1);
    DWORD mode = 0;
    DWORD size = sizeof(mode);
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER,
                           L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION",
                           name.c_str(), RRF_RT_REG_DWORD, nullptr, &mode, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(mode, 11001u);
}

}  // namespace
}  // namespace inkmoss
