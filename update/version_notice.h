#pragma once
#include <functional>
#include <optional>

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

// Looks up the newest version and its download address for `owner`. News
// known within the start-up grace comes back at once; otherwise nothing
// comes back and `late` gets the news from the message loop, unless `owner`
// has gone by then.
std::optional<VersionNews> lookUpVersionNews(Backend& backend, Window& owner,
                                             std::function<void(const VersionNews&)> late);

}  // namespace inkmoss
