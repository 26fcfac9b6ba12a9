#include "journal/index_keeper.h"

#include <memory>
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

void IndexKeeper::refresh(Window& owner, Text folder, std::function<void()> changed) {
    folder_ = std::move(folder);
    changed_ = std::move(changed);
    if (running_) {
        again_ = true;
        return;
    }
    running_ = true;
    Backend& backend = owner.program().backend();
    inBackground(
        owner, [&backend, folder = folder_, previous = index_] { return rescan(backend, folder, previous); },
        [this, &owner](Index fresh) { finished(owner, std::move(fresh)); });
}

void IndexKeeper::finished(Window& owner, Index fresh) {
    running_ = false;
    const bool differs = !(fresh == index_);
    index_ = std::move(fresh);
    if (differs && changed_) changed_();
    if (std::exchange(again_, false)) refresh(owner, folder_, changed_);
}

}  // namespace inkmoss::journal
