#pragma once
#include <functional>

#include "journal/journal_index.h"

namespace inkmoss {
class Window;
}

namespace inkmoss::journal {

// Keeps the index of a folder fresh: each `refresh` looks at the folder
// anew away from the user-interface thread, first listing the notes, then
// reading those that changed, the newest first, a batch at a time, and
// tells `changed` on the user-interface thread after each step that made
// the index different, so the list shows at once and fills as it grows. A
// refresh asked for while one runs follows it once. Encrypted notes open
// through the opener of the last refresh.
class IndexKeeper {
public:
    const Index& index() const { return index_; }
    // Whether the folder was listed since the owner was loaded: until then
    // an empty index says nothing about the folder.
    bool listed() const { return listed_; }
    void refresh(Window& owner, Text folder, std::function<void()> changed, Opener open);
    // The owner was loaded anew: what ran for its last loading reports to
    // nobody, so nothing is under way for this one.
    void ownerLoaded() { running_ = again_ = listed_ = false; }
    // The owner closed: what encrypted notes say, and the key that opens
    // them, are not kept beyond it.
    void ownerClosed();

private:
    // Whether the index changed, and `changed` was told.
    bool publish(Index fresh);
    void readMore(Window& owner);
    void finished(Window& owner);

    Index index_;
    bool running_ = false;
    bool again_ = false;
    bool listed_ = false;
    Text folder_;
    std::function<void()> changed_;
    Opener open_;
};

}  // namespace inkmoss::journal
