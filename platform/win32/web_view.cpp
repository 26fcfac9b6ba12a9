/*
 * Hosts the system's web browser control in a window as an in-place OLE object, with no menus,
 * tool space or dialogs. WebView::create makes the control and gives it a BrowserSite as its
 * client site. It then activates the control over the container's client area and connects the
 * site to the control's event source. Through the document-complete callback the site shares with
 * the WebView, the text size is set again on each loaded page. The destructor disconnects, closes
 * and releases in turn. BSTRs for addresses are made and freed through oleaut32 functions looked
 * up on first use.
 */
#include "platform/win32/web_view.h"

#include <exdispid.h>
#include <ocidl.h>
#include <ole2.h>

#include <functional>
#include <string>

#include "platform/win32/system_library.h"
#include "platform/win32/system_text.h"

namespace inkmoss {

namespace {

// Text size 2 of the scale 0 (smallest) to 4 (largest).
constexpr LONG kTextSize = 2;
// Standards mode of the newest engine the system has.
constexpr DWORD kCurrentDocumentMode = 11001;

// BSTRs come from the automation library, loaded with the first web view
// rather than with the program.
const SystemLibrary& automation() {
    static const SystemLibrary library(L"oleaut32.dll");
    return library;
}

BSTR allocString(const std::wstring& text) {
    static const auto alloc = automation().function<decltype(SysAllocStringLen)>("SysAllocStringLen");
    // The length is passed explicitly, so the BSTR holds every unit of the wide text. The result
    // is null when the library, the function or the memory is missing, and callers then do
    // nothing.
    return alloc ? alloc(text.data(), static_cast<UINT>(text.size())) : nullptr;
}

void freeString(BSTR text) {
    static const auto free = automation().function<decltype(SysFreeString)>("SysFreeString");
    // A null BSTR is skipped here, so callers can free whatever they got without checking.
    if (free && text) free(text);
}

}  // namespace

// The container's side of the conversation with the control: the client
// site it is embedded in, the in-place site and frame it activates in, and
// the sink its events arrive at. Only what a hidden, menu-less, tool-less
// host needs is answered; the rest is declined.
class BrowserSite final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame, public IDispatch {
public:
    // The container window is borrowed, not owned. It answers GetWindow and gives the rectangles
    // for activation.
    explicit BrowserSite(HWND container) : container_(container) {}

    // Replaces any earlier callback; an empty one stops events from reaching the WebView.
    void whenDocumentComplete(std::function<void()> act) { documentComplete_ = std::move(act); }

    // IUnknown, for all four.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        // Each pair of interfaces maps to the base that implements it. The browser's event
        // interface is answered by the IDispatch base, which lets Advise in create connect this
        // site.
        if (iid == IID_IUnknown || iid == IID_IOleClientSite)
            *out = static_cast<IOleClientSite*>(this);
        else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
            *out = static_cast<IOleInPlaceSite*>(this);
        else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
            *out = static_cast<IOleInPlaceFrame*>(this);
        else if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2)
            *out = static_cast<IDispatch*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // Every pointer handed out carries a reference that the caller must release.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        // The object deletes itself when the count reaches zero, which is why its destructor is
        // private and it is made on the heap.
        if (left == 0) delete this;
        return left;
    }

    // IOleClientSite.
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
        *moniker = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer** container) override {
        *container = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow, for the in-place site and the frame alike.
    STDMETHODIMP GetWindow(HWND* window) override {
        *window = container_;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite.
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
        *frame = this;
        // The frame handed out is this object, with a reference for the control to release.
        AddRef();
        *document = nullptr;
        // There is no separate document window: the control fills the container's whole client
        // area and is clipped to it, and no accelerators are offered.
        GetClientRect(container_, position);
        GetClientRect(container_, clip);
        info->fMDIApp = FALSE;
        info->hwndFrame = container_;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: no borders, menus or tools.
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    // Declining border space tells the control there is no room for its own tools.
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE means the frame handles no keystroke, so the control keeps it.
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IDispatch: the control's events, and its questions about ambient
    // properties, which all keep their defaults.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        // Only document-complete is acted on; for any other dispatch id the control is told the
        // member is not found.
        if (member != DISPID_DOCUMENTCOMPLETE) return DISP_E_MEMBERNOTFOUND;
        if (documentComplete_) documentComplete_();
        return S_OK;
    }

private:
    ~BrowserSite() = default;

    // Starts at one: the reference held by the WebView that made it, given back in that WebView's
    // destructor.
    ULONG references_ = 1;
    HWND container_;
    std::function<void()> documentComplete_;
};

std::unique_ptr<WebView> WebView::create(HWND container) {
    // The registry setting is written before the control is made, so that this control can find
    // it.
    preferCurrentDocumentMode();
    IOleObject* object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                reinterpret_cast<void**>(&object))))
        return nullptr;
    IWebBrowser2* browser = nullptr;
    // The browser interface drives navigation and zoom. On failure, the one reference taken so far
    // is given back here by hand.
    if (FAILED(object->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)))) {
        object->Release();
        return nullptr;
    }
    auto* site = new BrowserSite(container);
    // The WebView takes all three references before the steps that can fail, so each early return
    // below releases them through its destructor.
    std::unique_ptr<WebView> view(new WebView(site, object, browser));
    if (FAILED(object->SetClientSite(static_cast<IOleClientSite*>(site)))) return nullptr;
    RECT area{};
    GetClientRect(container, &area);
    // In-place activation over the container's client rectangle, without the control's own user
    // interface.
    if (FAILED(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(site), 0, container,
                              &area)))
        return nullptr;
    // No script error box, no certificate question: nobody would see them.
    browser->put_Silent(VARIANT_TRUE);
    // Not offline: pages may come from the network, not only from the cache.
    browser->put_Offline(VARIANT_FALSE);

    // The text size belongs to a loaded document, so it is set anew on each.
    site->whenDocumentComplete([raw = view.get()] { raw->applyTextSize(); });
    IConnectionPointContainer* points = nullptr;
    // Without this connection pages still load, but the text size is no longer set again after
    // each one.
    if (SUCCEEDED(browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)))) {
        IConnectionPoint* point = nullptr;
        if (SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &point))) {
            point->Advise(static_cast<IDispatch*>(site), &view->eventsCookie_);
            point->Release();
        }
        points->Release();
    }
    view->applyTextSize();
    return view;
}

WebView::WebView(BrowserSite* site, IOleObject* object, IWebBrowser2* browser)
    : site_(site), object_(object), browser_(browser) {}

WebView::~WebView() {
    // First, so that events raised while the control stops and closes below call nothing.
    site_->whenDocumentComplete(nullptr);
    // The event connection is undone only when Advise gave a cookie.
    if (eventsCookie_) {
        IConnectionPointContainer* points = nullptr;
        if (SUCCEEDED(browser_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)))) {
            IConnectionPoint* point = nullptr;
            if (SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &point))) {
                point->Unadvise(eventsCookie_);
                point->Release();
            }
            points->Release();
        }
    }
    // Navigation is stopped and the object closed without saving, then detached from the site,
    // before the three references are given back, the site's last.
    browser_->Stop();
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
    browser_->Release();
    object_->Release();
    site_->Release();
}

void WebView::navigate(const Text& address) {
    // No BSTR means no navigation.
    const BSTR url = allocString(wide(address));
    if (!url) return;
    VARIANT none{};  // VT_EMPTY: no flags, no target frame, no post data, no headers
    browser_->Navigate(url, &none, &none, &none, &none);
    // The BSTR is freed once Navigate returns.
    freeString(url);
}

Text WebView::location() const {
    BSTR url = nullptr;
    // The BSTR the control returns belongs to the caller. A failed call or a null string gives
    // empty text.
    if (FAILED(browser_->get_LocationURL(&url)) || !url) return {};
    // narrow reads the BSTR up to its first null unit.
    Text result = narrow(url);
    freeString(url);
    return result;
}

void WebView::applyTextSize() {
    VARIANT size{};
    size.vt = VT_I4;
    size.lVal = kTextSize;
    // The zoom command takes the size as a 32-bit integer, and DONTPROMPTUSER keeps the control
    // from asking anything.
    browser_->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &size, nullptr);
}

void preferCurrentDocumentMode() {
    // The returned count of copied units sets the string's length. A failure gives 0, which leaves
    // the string empty and ends the function at the check below.
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    // The setting is keyed by the executable's name alone.
    const std::size_t slash = path.find_last_of(L'\\');
    // Example: "C:\Tools\inkmoss.exe" gives "inkmoss.exe". A path ending in a backslash, or with
    // none, gives nothing to write.
    if (slash == std::wstring::npos || slash + 1 >= path.size()) return;
    const std::wstring name = path.substr(slash + 1);
    HKEY key = nullptr;
    // The key lies under the current user and is created when missing.
    if (RegCreateKeyExW(HKEY_CURRENT_USER,
                        L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION", 0,
                        nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const DWORD mode = kCurrentDocumentMode;
    // Written each time a view is made. A failed write goes unnoticed, and the control keeps its
    // default mode.
    RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mode), sizeof(mode));
    RegCloseKey(key);
}

}  // namespace inkmoss
