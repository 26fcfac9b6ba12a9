#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/types.h"

namespace inkmoss {

class Backend;
class Window;

// The nickname in a reply of the profile service: what stands between the
// first `,"` and the next `",`, searched in the bytes before any zero byte.
// The service answers in GBK, which is GB18030 for every character it has:
// its bytes are the core's text as they come, and so are the version and
// the download address taken from them (the address reaches the shell
// through the platform's text seam, like every other text).
Text nicknameIn(std::string_view reply);

// How long start-up waits for the lookups before the window shows anyway,
// and how long they may go on behind it. The grace is about what a nearby
// service takes to answer, and keeps the window of a user whose network
// swallows the requests within a third of a second of an unhindered start.
inline constexpr int kLookupGraceMs = 200;
inline constexpr int kLookupDeadlineMs = 4500;

// The nicknames of the accounts, looked up together for `owner`; each is
// empty when its lookup failed or did not answer by the deadline. When all
// have ended within the grace they come back at once; otherwise nothing
// comes back and `late` gets them from the message loop, unless `owner` has
// gone by then.
std::optional<std::vector<Text>> FetchProfileNicknames(Backend& backend, Window& owner,
                                                       std::span<const std::string_view> accounts,
                                                       std::function<void(const std::vector<Text>&)> late);

}  // namespace inkmoss
