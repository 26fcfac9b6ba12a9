#pragma once
#include <windows.h>
#include <exdisp.h>

#include <memory>

#include "app/types.h"

namespace inkmoss {

class BrowserSite;

// The system's WebBrowser control, in place in a container window of ours:
// it shows (or, in a hidden container, only plays) what it loads, asks the
// user nothing, and reports where it is.
class WebView {
public:
    // Null when the system has no such control or it will not settle in.
    static std::unique_ptr<WebView> create(HWND container);
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // Starts loading and returns at once.
    void navigate(const Text& address);
    // Where the control is now, in ANSI; empty when it knows no page.
    Text location() const;

    IWebBrowser2* browser() const { return browser_; }

private:
    WebView(BrowserSite* site, IOleObject* object, IWebBrowser2* browser);
    void applyTextSize();

    BrowserSite* site_;
    IOleObject* object_;
    IWebBrowser2* browser_;
    DWORD eventsCookie_ = 0;
};

// Pages in the control render in the engine's current document mode rather
// than its oldest: a per-user feature setting under the program's own file
// name, as programs that embed the control make it.
void preferCurrentDocumentMode();

}  // namespace inkmoss
