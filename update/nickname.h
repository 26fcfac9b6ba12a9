#pragma once
#include <functional>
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

// The lookups start once the lock window's first frame is on the screen.
// News within the grace comes before the user has had time to start typing,
// so it may ask for attention; later news must not catch a keystroke. The
// deadline is how long the lookups may go on behind the window.
inline constexpr int kLookupGraceMs = 200;
inline constexpr int kLookupDeadlineMs = 4500;

// The nicknames of the accounts, looked up together for `owner`; each is
// empty when its lookup failed or did not answer by the deadline. `done`
// gets them from the message loop, and whether they all came within the
// grace, unless `owner` has gone by then.
void FetchProfileNicknames(Backend& backend, Window& owner, std::span<const std::string_view> accounts,
                           std::function<void(const std::vector<Text>&, bool withinGrace)> done);

}  // namespace inkmoss
