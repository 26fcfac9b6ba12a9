/*
 * Tests how the lock window looks up a version string and a download address, each sent back as a
 * nickname in a profile-service reply, and how it announces a different version. LockFixture
 * supplies a scripted backend: its `http` handler answers each request by target, optionally after
 * a delay, and `advance` moves a virtual clock. `start()` must run before the clock is advanced.
 * Parameterized suites check which replies announce and when the link appears against the grace
 * and deadline limits. Other tests cover late answers, unlocking during lookups, the request shape
 * and which addresses the link may open.
 */
#include "app/deployment.h"
#include "app/hyperlink.h"
#include "tests/lock_fixture.h"
#include "update/nickname.h"

namespace inkmoss {
namespace {

// A reply shaped like the profile service's, carrying `nickname`.
std::string reply(const std::string& account, const std::string& nickname) {
    return "portraitCallBack({\"" + account + "\":[\"http://qlogo/" + account + "\",0,0,0,0,\"" + nickname + "\",0]})";
}

// One reply scenario: `what` labels the case, the optionals are the nicknames returned, and
// `announced` is the expected link visibility and single message box.
struct Notice {
    const char* what;
    std::optional<std::string> version;   // nullopt: the lookup fails
    // nullopt here also makes the scripted handler answer with an empty body.
    std::optional<std::string> download;
    bool announced;
};

// Makes gtest print only the case label instead of the raw struct bytes.
void PrintTo(const Notice& notice, std::ostream* os) { *os << notice.what; }

class VersionNoticeTest : public LockFixture, public ::testing::WithParamInterface<Notice> {
protected:
    // The handler captures both optionals by value, so it stays valid after the caller's arguments
    // are gone.
    void script(const std::optional<std::string>& version, const std::optional<std::string>& download) {
        backend->http = [=](const Backend::HttpRequest& request) -> std::string {
            const std::string& target = request.target;
            // Any target not ending with the version account is answered as the download lookup.
            const auto& answer = target.ends_with(deployment::kVersionAccount) ? version : download;
            return answer ? reply("1", *answer) : std::string();
        };
    }
    Control& link() { return lock().超级链接框2; }
};

TEST_P(VersionNoticeTest, AnnouncesOnlyAKnownDifferentVersion) {
    const Notice& n = GetParam();
    script(n.version, n.download);
    start();
    // Answers carry no delay here, so advancing by zero delivers both.
    backend->advance(0);
    // The labels show the raw nicknames, or stay empty when a lookup fails.
    EXPECT_EQ(lock().透明标签11.text(), n.version.value_or(""));
    EXPECT_EQ(lock().透明标签9.text(), n.download.value_or(""));
    EXPECT_EQ(link().visible(), n.announced);
    if (!n.announced) {
        EXPECT_TRUE(backend->boxes.empty());
        return;
    }
    ASSERT_EQ(backend->boxes.size(), 1u);
    EXPECT_EQ(backend->boxes[0].text, ui::new_version);
    EXPECT_EQ(backend->boxes[0].caption, ui::info_caption);
    EXPECT_EQ(backend->boxes[0].style, 0x2030u);
    // The link text wraps the looked-up version between the download prefix and suffix.
    EXPECT_EQ(link().text(), std::string(ui::download_prefix) + *n.version + std::string(ui::download_suffix));
    EXPECT_EQ(link().address(), n.download.value_or(""));
}

// The cases expect an exact string comparison: "1.0" matches, "1.0 " does not, and an older
// version is still announced. A failed download lookup still announces with an empty address; a
// failed version lookup never announces.
INSTANTIATE_TEST_SUITE_P(
    Replies, VersionNoticeTest,
    ::testing::Values(Notice{"same version", "1.0", "http://dl.example/x", false},
                      Notice{"newer", "2.1", "http://dl.example/x", true},
                      Notice{"older also counts", "0.9", "https://dl.example/", true},
                      Notice{"a trailing blank differs", "1.0 ", "http://dl.example/", true},
                      Notice{"no network", std::nullopt, std::nullopt, false},
                      Notice{"only the download lookup fails", "2.1", std::nullopt, true},
                      Notice{"only the version lookup fails", std::nullopt, "http://dl.example/", false}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "same version" becomes
        // "same_version"; the unsigned char cast keeps isalnum defined for high bytes.
        std::string name = info.param.what;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// One timing scenario: when each answer arrives and when the link and box are expected.
struct Timing {
    const char* what;
    int versionAfterMs;  // when each answer comes; HttpAnswer::kNever: black-holed
    int downloadAfterMs;
    bool box;
    std::optional<int> linkAtMs;  // when the link shows; nullopt: never
    const char* address;          // the link's address
};

void PrintTo(const Timing& timing, std::ostream* os) { *os << timing.what; }

constexpr int kNever = HttpAnswer::kNever;
constexpr int kGrace = kLookupGraceMs;
constexpr int kDeadline = kLookupDeadlineMs;

class LookupTiming : public LockFixture, public ::testing::WithParamInterface<Timing> {};

TEST_P(LookupTiming, TheWindowShowsAtOnceAndOnlyNewsWithinTheGraceBringsABox) {
    const Timing& t = GetParam();
    backend->http = [&](const Backend::HttpRequest& request) {
        return request.target.ends_with(deployment::kVersionAccount)
                   ? HttpAnswer(reply("1", "2.1"), t.versionAfterMs)
                   : HttpAnswer(reply("1", "http://dl.example/x"), t.downloadAfterMs);
    };
    start();
    EXPECT_TRUE(backend->peerOf(lock()).shown);
    EXPECT_EQ(backend->now(), 0) << "no network keeps the window from the screen";
    EXPECT_TRUE(backend->requests.empty()) << "the lookups wait for the first frame";

    Control& link = lock().超级链接框2;
    // With no link expected, the check runs through kDeadline + 1; for "black_holed" the clock
    // stops at kDeadline, then takes one more step.
    const int until = t.linkAtMs.value_or(kDeadline + 1);
    // Stopping one millisecond early shows that both requests are out but nothing is shown yet;
    // "at_once" has until 0 and takes the else branch.
    if (until > 0) {
        backend->advance(until - 1);
        EXPECT_EQ(backend->requests.size(), 2u);
        EXPECT_FALSE(link.visible());
        EXPECT_TRUE(backend->boxes.empty());
        backend->advance(1);
    } else {
        backend->advance(0);
    }
    EXPECT_EQ(link.visible(), t.linkAtMs.has_value());
    ASSERT_EQ(backend->boxes.size(), t.box ? 1u : 0u);
    // windowsShown 1 means the box opened after the lock window was already on screen.
    if (t.box) {
        EXPECT_EQ(backend->boxes[0].windowsShown, 1) << "the box comes over the window";
    }
    if (t.linkAtMs) {
        EXPECT_EQ(link.text(), std::string(ui::download_prefix) + "2.1" + std::string(ui::download_suffix));
        EXPECT_EQ(link.address(), t.address);
    }
    // A long further wait proves that answers landing later never add a box or change the link.
    backend->advance(10000);
    EXPECT_EQ(backend->boxes.size(), t.box ? 1u : 0u) << "no box for later news";
    EXPECT_EQ(link.visible(), t.linkAtMs.has_value());
}

// In "one_just_past_the_grace" the link waits for the later answer at kGrace + 1 and no box comes.
// In "download_black_holed" the link shows at the deadline with an empty address.
INSTANTIATE_TEST_SUITE_P(
    Answers, LookupTiming,
    ::testing::Values(Timing{"at_once", 0, 0, true, 0, "http://dl.example/x"},
                      Timing{"within_the_grace", 120, kGrace, true, kGrace, "http://dl.example/x"},
                      Timing{"one_just_past_the_grace", 100, kGrace + 1, false, kGrace + 1, "http://dl.example/x"},
                      Timing{"both_late", 3000, 2000, false, 3000, "http://dl.example/x"},
                      Timing{"at_the_deadline", kDeadline, 10, false, kDeadline, "http://dl.example/x"},
                      Timing{"download_black_holed", 100, kNever, false, kDeadline, ""},
                      Timing{"version_past_the_deadline", kDeadline + 1, 10, false, std::nullopt, ""},
                      Timing{"black_holed", kNever, kNever, false, std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.what); });

class LateLookupTest : public LockFixture {};

// Escape closes the window at 100 ms, long before the 3000 ms answers arrive.
TEST_F(LateLookupTest, AnAnswerAfterTheLockWindowIsGoneIsDropped) {
    backend->http = [](const Backend::HttpRequest&) { return HttpAnswer(reply("1", "2.1"), 3000); };
    start();
    backend->advance(100);
    backend->pressEscape(lock());
    ASSERT_FALSE(lock().loaded());
    backend->advance(5000);  // touching the gone window would end the program with the fatal error
    EXPECT_TRUE(backend->boxes.empty());
}

// The password is typed and submitted at time 0, while both 1000 ms lookups are still pending.
TEST_F(LateLookupTest, TheUserUnlocksWhileTheLookupsGoOn) {
    backend->http = [](const Backend::HttpRequest&) { return HttpAnswer(reply("1", "2.1"), 1000); };
    storePassword("pw");
    start();
    ASSERT_EQ(backend->now(), 0);
    backend->type(lock().编辑框2, "pw");
    backend->pressEnter();
    backend->advance(999);
    EXPECT_TRUE(lock().外形框1.visible()) << "unlocking while the lookups go on";
    EXPECT_FALSE(lock().超级链接框2.visible());
    backend->advance(1);
    // The link appears at 1000 ms alongside 外形框1, but no box is shown.
    EXPECT_TRUE(lock().超级链接框2.visible()) << "the link joins the progress";
    EXPECT_TRUE(backend->boxes.empty());
}

class DownloadLinkTest : public LockFixture {};

// Both lookups go to the same host and port and differ only in the account at the end of the
// target.
TEST_F(DownloadLinkTest, AsksTheProfileServiceForBothAccountsWithinTheDeadline) {
    start();
    backend->advance(0);
    ASSERT_EQ(backend->requests.size(), 2u);
    EXPECT_EQ(backend->requests[0].host, deployment::kProfileHost);
    EXPECT_EQ(backend->requests[0].port, deployment::kProfilePort);
    EXPECT_EQ(backend->requests[0].target,
              "/fcg-bin/cgi_get_portrait.fcg?get_nick=1&uins=" + std::string(deployment::kVersionAccount));
    EXPECT_EQ(backend->requests[1].target,
              "/fcg-bin/cgi_get_portrait.fcg?get_nick=1&uins=" + std::string(deployment::kDownloadAccount));
    EXPECT_LE(backend->lastDeadlineMs, 5000);
}

TEST_F(DownloadLinkTest, OpensItsAddressOnEveryPressAndNothingUnsafe) {
    start();
    Control& link = lock().超级链接框2;
    // The link is set up by hand, so no lookup is needed to test clicking.
    link.setVisible(true);
    link.setAddress("HTTPS://dl.example/Inkmoss.zip");
    backend->click(link);
    backend->click(link);
    EXPECT_EQ(backend->opened.size(), 2u);

    backend->opened.clear();
    // None of these may reach `opened`: an empty address, a missing scheme, file and javascript
    // schemes, a command line, a CR/LF and a DEL byte.
    for (const char* address : {"", "dl.example/x", "file:///C:/Windows/system32/calc.exe", "javascript:alert(1)",
                                "cmd /c del", "http://dl.example/\r\nx", "http://dl.example/\x7f"}) {
        link.setAddress(address);
        backend->click(link);
    }
    EXPECT_TRUE(backend->opened.empty());
}

// "http://dl.example/" padded with letters to `size` bytes.
std::string addressOf(std::size_t size) {
    std::string address = "http://dl.example/";
    address.resize(size, 'a');
    return address;
}

TEST(OpenableAddress, OnlyShortPlainWebAddressesReachTheShell) {
    struct Case {
        std::string address;
        bool openable;
    };
    // 900 bytes is accepted and 901 rejected. Quotes, blanks, tabs, raw bytes above 0x7E, control
    // bytes and an embedded zero are rejected, while percent escapes pass. Only http or https
    // followed by // and at least one character is accepted, in any letter case.
    const Case cases[] = {
        {"http://dl.example/x", true},
        {"HTTPS://dl.example/x?a=1&b=%22#top", true},
        {addressOf(899), true},
        {addressOf(900), true},
        {addressOf(901), false},
        {addressOf(60000), false},
        {"http://x\" --flag", false},
        {"http://x\"", false},
        {"http://x --flag", false},
        {"http://x\t--flag", false},
        {" http://x", false},
        {"http://dl.example/\xD6\xD0\xCE\xC4", false},
        {"http://dl.example/%D6%D0%CE%C4", true},
        {"http://dl.example/\x7F", false},
        {"http://dl.example/\r\nx", false},
        {std::string("http://dl.example/\0x", 20), false},
        {"http://", false},
        {"https://", false},
        {"http:/x", false},
        {"ftp://dl.example/x", false},
        {"file:///C:/Windows/system32/calc.exe", false},
        {"javascript:alert(1)", false},
        {"mailto:a@dl.example", false},
        {"\\\\server\\share\\x.exe", false},
        {"", false},
    };
    // The message shows only the first 40 bytes, so the 60000-byte case does not flood the output.
    for (const Case& c : cases)
        EXPECT_EQ(isOpenableWebAddress(c.address), c.openable) << c.address.substr(0, 40) << " (" << c.address.size() << " bytes)";
}

// A 60000-byte address is still shown as the link, but clicking opens nothing and the window stays
// loaded.
TEST_F(DownloadLinkTest, ALookedUpAddressTooLongToOpenShowsButOpensNothing) {
    backend->http = [](const Backend::HttpRequest& request) -> std::string {
        const bool version = request.target.ends_with(deployment::kVersionAccount);
        return reply("1", version ? "2.1" : addressOf(60000));
    };
    start();
    backend->advance(0);
    Control& link = lock().超级链接框2;
    ASSERT_TRUE(link.visible());
    EXPECT_EQ(link.address().size(), 60000u);
    backend->click(link);
    EXPECT_TRUE(backend->opened.empty());
    EXPECT_TRUE(lock().loaded());
}

TEST(Nickname, IsCutFromTheReplyBeforeAnyZeroByte) {
    EXPECT_EQ(nicknameIn(R"(cb({"10001":["img/10001.jpg",0,0,"2.1",0]}))"), "2.1");
    // The zero byte at index 3 ends the reply before the quoted "2.1", so nothing is found.
    EXPECT_EQ(nicknameIn(std::string("cb(\0,\"2.1\",", 11)), "");
    EXPECT_EQ(nicknameIn(""), "");
    EXPECT_TRUE(isOpenableWebAddress("http://a"));
    EXPECT_FALSE(isOpenableWebAddress("http:/a"));
}

}  // namespace
}  // namespace inkmoss
