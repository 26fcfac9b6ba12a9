#include "journal/index_keeper.h"

#include <memory>
#include <utility>
#include <utility>

#include "app/backend.h"
#include "app/program.h"
#include "app/window.h"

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
}  // namespace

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
    inBackground(
        owner, [&backend, folder = folder_, previous = index_] { return listNotesIn(backend, folder, previous); },
        [this, &owner](Index fresh) {
            // The first listing is news even when it found nothing.
            const bool first = !std::exchange(listed_, true);
            if (!publish(std::move(fresh)) && first && changed_) changed_();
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
    if (std::exchange(again_, false)) refresh(owner, folder_, changed_, open_);
}

void IndexKeeper::ownerClosed() {
    index_ = withoutSealedTexts(index_);
    open_ = {};
}

}  // namespace inkmoss::journal
