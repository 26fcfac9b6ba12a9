#pragma once
#include <functional>

#include "app/types.h"

namespace inkmoss {

class Backend;
class Window;

// What the lookups learned: the newest version and its download address,
// each empty when its lookup failed.
struct VersionNews {
    Text version;
    Text address;

    // Whether the news tells of a version other than `current`; an empty
    // version means nothing is known.
    bool differsFrom(const Text& current) const { return !version.empty() && version != current; }
};

// Looks up the newest version and its download address for `owner`; `done`
// gets the news from the message loop, and whether it came within the
// lookups' grace (nickname.h), unless `owner` has gone by then.
void lookUpVersionNews(Backend& backend, Window& owner, std::function<void(const VersionNews&, bool withinGrace)> done);

}  // namespace inkmoss
