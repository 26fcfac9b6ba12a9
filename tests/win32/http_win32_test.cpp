/*
 * Tests `winInetGet` and `HttpBatch` against loopback servers. Each `LoopbackServer` runs a script
 * per connection that sends bytes, pauses and inspects the request head; `heads()` returns what
 * was received. The tests check the exact request sent, that each reply body comes back raw
 * whatever its status or layout, and that requests run together. They also check that a refused,
 * stalled or over-long lookup ends as an empty or clipped body within the deadline given to the
 * call. A final test stops the workers under a pending lookup and checks that the late answer is
 * dropped.
 */
#include "tests/win32/loopback_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/win32/http.h"

namespace inkmoss {
namespace {

using namespace loopback;

// The target asked for by default, and the one the first test expects verbatim on the request
// line.
constexpr char kTarget[] = "/fcg-bin/cgi_get_portrait.fcg?get_nick=1&uins=10001";

long long millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<Ms>(to - from).count();
}

Backend::HttpRequest lookupAt(int port, std::string target = kTarget) {
    return {"127.0.0.1", port, std::move(target)};
}

// The head is split at each CRLF, and the loop ends at the first empty line, which closes the
// head. For example, "GET / HTTP/1.0\r\nHost: a\r\n\r\n" gives two lines.
std::vector<std::string> headLines(const std::string& head) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = head.find("\r\n", start)) != std::string::npos && end > start;
         start = end + 2) {
        lines.push_back(head.substr(start, end - start));
    }
    return lines;
}

// The request line is skipped. A field matches when its name, in any case of letters, is followed
// directly by ':'. For example, "cookie: x" matches "Cookie", but "Cookies: x" does not.
bool hasField(const std::vector<std::string>& lines, std::string_view name) {
    return std::any_of(lines.begin() + 1, lines.end(), [&](const std::string& line) {
        return line.size() > name.size() && line[name.size()] == ':' &&
               std::equal(name.begin(), name.end(), line.begin(),
                          [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
    });
}

TEST(WinInetGet, SendsThePlainLookupRequest) {
    LoopbackServer server([](auto& exchange) { exchange.send(kOkHead + "ok"); });
    ASSERT_EQ(winInetGet({lookupAt(server.port())}, 4500), std::vector<std::string>{"ok"});

    const auto heads = server.heads();
    ASSERT_EQ(heads.size(), 1u);
    std::printf("request as sent:\n%s", heads[0].c_str());
    const auto lines = headLines(heads[0]);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "GET /fcg-bin/cgi_get_portrait.fcg?get_nick=1&uins=10001 HTTP/1.0");
    // The count must be exactly one, so a field sent twice fails just as a missing one does.
    const auto has = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line) == 1; };
    EXPECT_TRUE(has("User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"));
    EXPECT_TRUE(has("Accept: */*"));
    EXPECT_TRUE(has("Host: 127.0.0.1:" + std::to_string(server.port())));
    // Fields that the client adds on its own (cache control, conditions, credentials, cookies,
    // referrer) must all be absent.
    for (const char* unasked : {"Pragma", "Cache-Control", "If-Modified-Since", "If-None-Match", "Authorization",
                                "Cookie", "Referer"}) {
        EXPECT_FALSE(hasField(lines, unasked)) << unasked;
    }
}

struct ReplyCase {
    const char* name;
    LoopbackServer::Script script;
    std::string body;
};

// gtest prints a failing parameter through this function, so failures name the case.
void PrintTo(const ReplyCase& reply, std::ostream* out) { *out << reply.name; }

// Bytes whose value tells their position, so a cut in the wrong place shows.
std::string numbered(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i % 251);
    }
    return bytes;
}

// The length is given explicitly so that the string keeps the zero byte and everything after it,
// rather than ending there.
const std::string kZeroBody("cb(\0,\"2.1\",0)", 13);

const ReplyCase kReplies[] = {
    {"InPausedChunks",
     [](auto& exchange) {
         // The head is split inside a field name and the body arrives in three pieces, so the
         // client must read until the connection ends rather than take the first piece.
         exchange.send("HTTP/1.0 200 OK\r\nContent-Ty");
         exchange.pause(200ms);
         exchange.send("pe: text/html\r\n\r\ncb({\"10001\":[\"img");
         exchange.pause(200ms);
         exchange.send("/10001.jpg\",0,0,\"2.1\"");
         exchange.pause(200ms);
         exchange.send(",0]})");
     },
     R"(cb({"10001":["img/10001.jpg",0,0,"2.1",0]}))"},
    {"WithZeroByte", [](auto& exchange) { exchange.send(kOkHead + kZeroBody); }, kZeroBody},
    {"NotFound", [](auto& exchange) { exchange.send("HTTP/1.0 404 Not Found\r\n\r\n<h1>no such page</h1>"); },
     "<h1>no such page</h1>"},
    {"ServerError",
     [](auto& exchange) { exchange.send("HTTP/1.0 500 Internal Server Error\r\n\r\nx,\"busy\",y"); },
     "x,\"busy\",y"},
    {"Redirected",
     [](auto& exchange) {
         // The first request gets a 302, and only the followed request to "/moved" gets the body
         // that is expected.
         if (exchange.head.starts_with("GET /moved ")) {
             exchange.send(kOkHead + "moved here");
         } else {
             exchange.send("HTTP/1.0 302 Found\r\nLocation: /moved\r\n\r\nsee /moved");
         }
     },
     "moved here"},
    {"OverTheLimit", [](auto& exchange) { exchange.send(kOkHead + numbered(100 * 1024)); },
     numbered(Backend::kMaxReply)},
};

class WinInetReply : public testing::TestWithParam<ReplyCase> {};

TEST_P(WinInetReply, BodyComesBackRaw) {
    LoopbackServer server(GetParam().script);
    const auto bodies = winInetGet({lookupAt(server.port())}, 4500);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(Replies, WinInetReply, testing::ValuesIn(kReplies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WinInetGet, RefusedConnectionFailsAtOnce) {
    const auto start = Clock::now();
    // Both lookups give empty bodies, well before the 4500 deadline.
    const auto bodies = winInetGet({lookupAt(refusedPort()), lookupAt(refusedPort())}, 4500);
    const auto elapsed = millisecondsBetween(start, Clock::now());
    std::printf("two refused lookups: %lld ms\n", elapsed);
    EXPECT_EQ(bodies, std::vector<std::string>(2));
    EXPECT_LT(elapsed, 1000);
}

TEST(WinInetGet, RunsTheRequestsTogether) {
    LoopbackServer server([](auto& exchange) {
        // Each reply is sent only when the one-second pause returns true.
        if (exchange.pause(1s)) {
            // The space after "uins=1" matches the end of the target on the request line, which
            // tells the two requests apart.
            exchange.send(kOkHead + (exchange.head.find("uins=1 ") != std::string::npos ? "one" : "two"));
        }
    });
    const auto start = Clock::now();
    const auto bodies = winInetGet({lookupAt(server.port(), "/q?uins=1"), lookupAt(server.port(), "/q?uins=2")}, 4500);
    const auto elapsed = millisecondsBetween(start, Clock::now());
    std::printf("two lookups of 1000 ms each: %lld ms\n", elapsed);
    EXPECT_EQ(bodies, (std::vector<std::string>{"one", "two"}));
    // Run one after the other, the two lookups would take about 2000 ms, so anything under 1700 ms
    // shows they overlapped.
    EXPECT_LT(elapsed, 1700);
}

TEST(WinInetGet, StalledLookupsEndAtTheDeadline) {
    constexpr int kDeadline = 1500;
    // One byte is sent per second, and sending stops as soon as a pause or a send fails.
    const auto trickle = [](LoopbackServer::Exchange& exchange, std::string_view bytes) {
        for (char byte : bytes) {
            if (!exchange.pause(1s) || !exchange.send({&byte, 1})) {
                return;
            }
        }
    };
    LoopbackServer silent([](auto& exchange) { exchange.pause(1h); });
    LoopbackServer trickledHead([&](auto& exchange) { trickle(exchange, kOkHead + "late"); });
    // Records when the trickled-body script finishes, which happens once a send or pause fails
    // after the client lets go of the connection.
    std::promise<Clock::time_point> hungUp;
    LoopbackServer trickledBody([&](auto& exchange) {
        exchange.send(kOkHead);
        trickle(exchange, std::string(60, 'x'));
        hungUp.set_value(Clock::now());
    });
    LoopbackServer late([](auto& exchange) {
        // Answers 300 ms after the deadline, which is too late to count.
        if (exchange.pause(Ms(kDeadline + 300))) {
            exchange.send(kOkHead + "late");
        }
    });
    // A listener whose `full()` must hold before the lookup is made.
    FullListener unanswered;
    ASSERT_TRUE(unanswered.full());

    const auto start = Clock::now();
    const auto bodies = winInetGet({lookupAt(silent.port()), lookupAt(trickledHead.port()),
                                    lookupAt(trickledBody.port()), lookupAt(late.port()),
                                    lookupAt(unanswered.port())},
                                   kDeadline);
    const auto elapsed = millisecondsBetween(start, Clock::now());
    std::printf("stalled lookups with a deadline of %d ms returned after %lld ms\n", kDeadline, elapsed);
    // Each of the five stalls gives an empty body, and the call returns no earlier than 20 ms
    // before the deadline and no later than 250 ms after it.
    EXPECT_EQ(bodies, std::vector<std::string>(5));
    EXPECT_GE(elapsed, kDeadline - 20);
    EXPECT_LE(elapsed, kDeadline + 250);

    // The worker stuck on the trickled body lets go of the connection soon
    // after the deadline instead of reading on.
    auto leaving = hungUp.get_future();
    // Waits up to 4 s for the trickled-body script to finish, and fails if it is still sending.
    ASSERT_EQ(leaving.wait_for(4s), std::future_status::ready);
    const auto left = millisecondsBetween(start, leaving.get());
    std::printf("the reader of the trickled body hung up after %lld ms\n", left);
    EXPECT_LE(left, kDeadline + 1500);
}

// At the end of the run a lookup is told to stop: its connection is closed,
// which Windows takes to break off a blocked call (Wine does not), the end
// waits for it only a moment, and an answer that comes after is no answer.
TEST(WinInetGet, AStoppedLookupHoldsTheEndOnlyAMomentAndItsLateAnswerIsDropped) {
    std::promise<void> asked;
    std::promise<void> answer;
    LoopbackServer late([&, go = answer.get_future().share()](auto& exchange) {
        asked.set_value();
        if (go.wait_for(10s) == std::future_status::ready) exchange.send(kOkHead + "late");
    });
    Workers workers;
    // A deadline of 60000 ms means that only the stop below can end the lookup within the test.
    const auto batch = HttpBatch::start(workers, {lookupAt(late.port())}, 60000);
    ASSERT_EQ(asked.get_future().wait_for(10s), std::future_status::ready);

    const auto start = Clock::now();
    workers.stop();
    // The join waits at most 300 ms, and `ended` may be false when the blocked call is not broken
    // off.
    const bool ended = workers.join(Ms(300));
    const auto waited = millisecondsBetween(start, Clock::now());
    std::printf("a stopped lookup %s after %lld ms\n", ended ? "ended" : "was let go", waited);
    EXPECT_LE(waited, 1000);
    // The answer is released only after the stop. The reply expected from the batch is still a
    // single empty string.
    answer.set_value();
    ASSERT_TRUE(batch->waitFor(10000));
    EXPECT_EQ(batch->replies(), std::vector<std::string>(1));
}

}  // namespace
}  // namespace inkmoss
