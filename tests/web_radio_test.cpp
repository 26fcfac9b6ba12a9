/*
 * Tests that the main window's hidden web view starts the radio when the window is made, and that
 * the button `超级按钮_关闭8` chooses between stopping and starting from the location the view reports
 * rather than from its own caption. Each test first calls `load`, which restarts the program with
 * a backend `landing` function that turns every address sent to the view into the location the
 * view then reports. The tests then read three things: the navigations that the headless peer
 * recorded, the button's caption, and the notice on `超级按钮_关闭9`. The order in which these controls
 * are written is checked through `backend->writes`.
 */
#include <functional>
#include <optional>
#include <vector>

#include "app/deployment.h"
#include "tests/lock_fixture.h"

namespace inkmoss {
namespace {

const Text kRadio(deployment::kRadioAddress);
const Text kPortal(deployment::kPortalAddress);

class WebRadioTest : public LockFixture {
protected:
    // The restart comes first, so each load is a fresh run whose navigation list begins empty.
    // `landing` is installed before the unlock because the window loads the radio as soon as it is
    // made. Advancing the backend by 4500 lets the run reach the point where the main window must
    // already be loaded.
    void load(std::function<std::optional<Text>(const Text&)> landing) {
        restart();
        backend->landing = std::move(landing);
        startAndUnlock();
        backend->advance(4500);
        ASSERT_TRUE(main().loaded());
    }
    MainWindow& main() { return program->main(); }
    Control& view() { return main().超文本浏览框1; }
    Control& button() { return main().超级按钮_关闭8; }
    // The cast holds only because this fixture's backend gives each control a
    // `HeadlessControlPeer`. That peer's `navigations` lists every address sent to the view, in
    // order.
    HeadlessControlPeer& viewPeer() { return static_cast<HeadlessControlPeer&>(*view().peer()); }
    // A hidden notice gives nullopt. An expected text therefore never matches a notice that is not
    // shown, even if its stale text is still set.
    std::optional<Text> notice() {
        if (!main().超级按钮_关闭9.visible()) return std::nullopt;
        return main().超级按钮_关闭9.text();
    }
};

TEST_F(WebRadioTest, TheHiddenWebViewLoadsTheRadioWhenTheMainWindowIsMade) {
    // With the identity landing, the view reports exactly the address it was sent.
    load([](const Text& address) { return address; });
    EXPECT_FALSE(view().visible());
    EXPECT_EQ(viewPeer().navigations, std::vector<Text>{kRadio});
    EXPECT_EQ(view().address(), kRadio);
    EXPECT_EQ(button().text(), Text(ui::music_on)) << "the music plays: the button offers to switch it off";
}

TEST_F(WebRadioTest, ReadingTheAddressGivesTheShownPageNotTheLastWrite) {
    load([](const Text& address) { return address + "/player"; });
    view().setAddress("http://127.0.0.1/");
    EXPECT_EQ(view().address(), "http://127.0.0.1//player");
}

// A press: the caption and the notice it leaves, and where it sent the view.
struct Press {
    std::string_view caption;
    std::string_view notice;
    Text sentTo;
};

// `landing` plays the web engine, and nullopt leaves the reported location unchanged. `presses`
// run in order within one loaded window.
struct RadioCase {
    const char* what;
    std::function<std::optional<Text>(const Text&)> landing;
    std::vector<Press> presses;
};

// Only a reported location equal to `kRadio` counts as playing, so that press stops the music and
// sends the portal. Any other location starts the music and sends `kRadio` again. In the
// "#playing" case, the first press reads "#playing" appended to kRadio, which is not equal, so it
// plays. The re-sent radio lands on "#playing" again, so the second press plays too. In the last
// case the portal never lands, so the location stays the radio and both presses stop.
TEST_F(WebRadioTest, EachPressDecidesFromTheReportedLocation) {
    const Press stop{ui::music_off, ui::music_stopped, kPortal};
    const Press play{ui::music_on, ui::music_started, kRadio};
    const RadioCase cases[] = {
        {"at the radio address exactly: off, then on again", [](const Text& a) { return a; }, {stop, play, stop}},
        {"redirected: the music never stops",
         [](const Text& a) { return a == kRadio ? a + "#playing" : a; }, {play, play}},
        {"another scheme: the music never stops",
         [](const Text& a) { return a == kRadio ? "http" + a.substr(a.find(':')) : a; }, {play, play}},
        {"no web engine: the location stays empty", [](const Text&) { return Text(); }, {play, play}},
        {"still on the radio page while the portal loads: stops again",
         [](const Text& a) { return a == kRadio ? std::optional<Text>(a) : std::nullopt; }, {stop, stop}},
    };
    for (const RadioCase& c : cases) {
        load(c.landing);
        // `load` has already sent the radio address once, and each press appends its own target.
        std::vector<Text> sent{kRadio};
        for (const Press& press : c.presses) {
            backend->click(button());
            sent.push_back(press.sentTo);
            EXPECT_EQ(button().text(), press.caption) << c.what;
            EXPECT_EQ(notice(), Text(press.notice)) << c.what;
            EXPECT_EQ(viewPeer().navigations, sent) << c.what;
        }
    }
}

TEST_F(WebRadioTest, CaptionAddressAndNoticeAreWrittenInTheirOrder) {
    load([](const Text& a) { return a; });
    // The lambda keeps only the writes to the three radio controls and then clears the log, so
    // each call sees just the writes made since the previous one.
    const auto order = [&] {
        std::vector<HeadlessBackend::Write> writes;
        for (const auto& write : backend->writes)
            if (write.name == "超级按钮_关闭8" || write.name == "超文本浏览框1" || write.name == "超级按钮_关闭9")
                writes.push_back(write);
        backend->writes.clear();
        return writes;
    };
    // This drops the writes made while the window was loading.
    backend->writes.clear();
    backend->click(button());
    EXPECT_EQ(order(), (std::vector<HeadlessBackend::Write>{{"超级按钮_关闭8", Change::Text},
                                                              {"超文本浏览框1", Change::Address},
                                                              {"超级按钮_关闭9", Change::Text},
                                                              {"超级按钮_关闭9", Change::Visible}}))
        << "stopping: caption first, then the portal";
    backend->click(button());
    // No Visible write is expected here, because the notice from the stop was still showing and
    // only its text changes.
    EXPECT_EQ(order(), (std::vector<HeadlessBackend::Write>{{"超文本浏览框1", Change::Address},
                                                              {"超级按钮_关闭8", Change::Text},
                                                              {"超级按钮_关闭9", Change::Text}}))
        << "starting: the radio first, then the caption; the notice was still showing";
}

// The stop in the first run must not carry over. A new load shows the playing caption again, and
// its navigation list holds the radio address alone.
TEST_F(WebRadioTest, ANewRunPlaysAgainWithTheFirstCaption) {
    load([](const Text& a) { return a; });
    backend->click(button());
    load([](const Text& a) { return a; });
    EXPECT_EQ(button().text(), Text(ui::music_on));
    EXPECT_EQ(viewPeer().navigations, std::vector<Text>{kRadio});
}

}  // namespace
}  // namespace inkmoss
