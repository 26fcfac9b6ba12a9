#include "journal/index_keeper.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "app/backend.h"
#include "app/files.h"
#include "app/program.h"
#include "app/window.h"
#include "journal/title_cache.h"

namespace inkmoss::journal {

namespace {

// The one place the index's work meets a thread: `work` runs on a worker,
// `done` on the user-interface thread, and only while `owner` is loaded.
void inBackground(Window& owner, std::function<Index()> work, std::function<void(Index)> done) {
    auto result = std::make_shared<Index>();
    owner.program().backend().runInBackground([result, work = std::move(work)] { *result = work(); }, owner,
                                              [result, done = std::move(done)] { done(std::move(*result)); });
}

}  // namespace

namespace {
// Notes read between two showings of the list.
constexpr std::size_t kBatch = 400;
// Notes read with the listing when no more wait for their titles: few
// enough that the list is not held back noticeably.
constexpr std::size_t kTitledWithList = 100;
}  // namespace

struct IndexKeeper::CacheFile {
    std::mutex writing;
    // A hash of the bytes the file holds, as read or last written.
    std::size_t held = 0;
    // Saves are numbered as they are asked for: one that reaches the file
    // after a newer one (or after the cache was emptied) would put back what
    // the newer one left out, so it writes nothing.
    std::uint64_t asked = 0;
    std::uint64_t done = 0;
};

namespace {

// Whether a note the cache may name is gone from `listed`: one it held when
// read, or one the index held before.
bool anyGone(const Index& listed, const Index& previous, const Memory& memory) {
    std::set<Text> paths;
    for (const EntryPointer& entry : listed.entries()) paths.insert(entry->path);
    return std::ranges::any_of(previous.entries(), [&](const EntryPointer& entry) { return !paths.contains(entry->path); }) ||
           std::ranges::any_of(memory, [&](const auto& remembered) { return !paths.contains(remembered.first); });
}

}  // namespace

void IndexKeeper::ownerLoaded(Text titleCache) {
    running_ = again_ = listed_ = false;
    titleCache_ = std::move(titleCache);
    if (!cacheFile_) cacheFile_ = std::make_shared<CacheFile>();
}

void IndexKeeper::refresh(Window& owner, Text folder, std::function<void()> changed, Opener open) {
    folder_ = std::move(folder);
    changed_ = std::move(changed);
    open_ = std::move(open);
    if (running_) {
        again_ = true;
        return;
    }
    running_ = true;
    Backend& backend = owner.program().backend();
    // The cache serves the first look of a run: later ones keep what the
    // index holds.
    const Text cache = std::exchange(cacheRead_, true) ? Text() : titleCache_;
    auto gone = std::make_shared<bool>(false);
    inBackground(
        owner,
        [&backend, folder = folder_, previous = index_, cache, file = cacheFile_, open = open_, gone] {
            Memory memory;
            if (!cache.empty()) {
                const FileRead read = backend.readFile(cache);
                if (read.ok()) {
                    memory = decodeTitleCache(read.bytes, folder).value_or(Memory{});
                    const std::lock_guard held(file->writing);
                    file->held = std::hash<std::string>{}(read.bytes);
                }
            }
            Index listed = listNotesIn(backend, folder, previous, memory);
            *gone = anyGone(listed, previous, memory);
            // A few notes to title (those changed since, the encrypted ones)
            // come with the list rather than a step behind it.
            const auto untitled = static_cast<std::size_t>(std::ranges::count_if(
                listed.entries(), [](const EntryPointer& entry) { return !entry->read && !entry->remembered; }));
            if (untitled > 0 && untitled <= kTitledWithList) listed = readWaiting(backend, listed, untitled, open);
            return listed;
        },
        [this, &owner, gone](Index fresh) {
            // The first listing is news even when it found nothing.
            const bool first = !std::exchange(listed_, true);
            if (!publish(std::move(fresh)) && first && changed_) changed_();
            // A deleted note's title leaves the cache now, not at the end of
            // a complete read that closing the journal may cut short.
            if (*gone) rememberTitles(owner);
            readMore(owner);
        });
}

void IndexKeeper::readMore(Window& owner) {
    if (allRead(index_)) {
        finished(owner);
        return;
    }
    Backend& backend = owner.program().backend();
    inBackground(
        owner, [&backend, index = index_, open = open_] { return readWaiting(backend, index, kBatch, open); },
        [this, &owner](Index fresh) {
            publish(std::move(fresh));
            readMore(owner);
        });
}

bool IndexKeeper::publish(Index fresh) {
    if (fresh == index_) return false;
    index_ = std::move(fresh);
    if (changed_) changed_();
    return true;
}

void IndexKeeper::finished(Window& owner) {
    running_ = false;
    if (std::exchange(again_, false))
        refresh(owner, folder_, changed_, open_);
    else
        rememberTitles(owner);
}

void IndexKeeper::rememberTitles(Window& owner) {
    if (titleCache_.empty()) return;
    Backend& backend = owner.program().backend();
    const std::uint64_t save = ++cacheFile_->asked;
    backend.runInBackground(
        [&backend, path = titleCache_, folder = folder_, index = index_, file = cacheFile_, save] {
            const std::string bytes = encodeTitleCache(folder, index);
            const std::size_t hash = std::hash<std::string>{}(bytes);
            const std::lock_guard writing(file->writing);
            if (save < file->done) return;
            file->done = save;
            if (hash != file->held && replaceFile(backend, path, bytes)) file->held = hash;
        },
        owner, [] {});
}

void IndexKeeper::forgetTitles(Backend& backend) {
    if (titleCache_.empty() || !cacheFile_) return;
    // An empty file is a damaged cache, ignored whole by the next run.
    const std::lock_guard writing(cacheFile_->writing);
    cacheFile_->done = ++cacheFile_->asked;
    if (replaceFile(backend, titleCache_, "")) cacheFile_->held = std::hash<std::string>{}("");
}

void IndexKeeper::ownerClosed() {
    index_ = withoutSealedTexts(index_);
    open_ = {};
}

}  // namespace inkmoss::journal
