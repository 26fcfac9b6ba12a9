#pragma once
#include <functional>
#include <memory>

#include "journal/journal_index.h"

namespace inkmoss {
class Backend;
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
//
// The first look of a run titles and counts the plain notes from the title
// cache at `titleCache`, so the list and the totals stand before the notes
// are read; once every note is read the cache is written anew, when what it
// would hold changed.
class IndexKeeper {
public:
    const Index& index() const { return index_; }
    // Whether the folder was listed since the owner was loaded: until then
    // an empty index says nothing about the folder.
    bool listed() const { return listed_; }
    void refresh(Window& owner, Text folder, std::function<void()> changed, Opener open);
    // The owner was loaded anew: what ran for its last loading reports to
    // nobody, so nothing is under way for this one.
    void ownerLoaded(Text titleCache);
    // The owner closed: what encrypted notes say, and the key that opens
    // them, are not kept beyond it.
    void ownerClosed();
    // Notes that were plain have just been encrypted: the titles the cache
    // kept of them are as secret as their words now, so the cache goes at
    // once rather than at the end of the next complete read.
    void forgetTitles(Backend& backend);

private:
    // Whether the index changed, and `changed` was told.
    bool publish(Index fresh);
    void readMore(Window& owner);
    void finished(Window& owner);
    void rememberTitles(Window& owner);

    Index index_;
    bool running_ = false;
    bool again_ = false;
    bool listed_ = false;
    Text folder_;
    std::function<void()> changed_;
    Opener open_;
    Text titleCache_;
    bool cacheRead_ = false;
    // Shared with the workers that write the cache, which may outlive a
    // loading of the owner: one writes at a time, and none writes the bytes
    // the file holds already.
    struct CacheFile;
    std::shared_ptr<CacheFile> cacheFile_;
};

}  // namespace inkmoss::journal
