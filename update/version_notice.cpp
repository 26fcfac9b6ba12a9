#include "update/version_notice.h"

#include <array>

#include "app/deployment.h"
#include "update/nickname.h"

namespace inkmoss {

namespace {

VersionNews newsIn(const std::vector<Text>& nicknames) { return {nicknames[0], nicknames[1]}; }

}  // namespace

void lookUpVersionNews(Backend& backend, Window& owner, std::function<void(const VersionNews&, bool withinGrace)> done) {
    const std::array<std::string_view, 2> accounts{deployment::kVersionAccount, deployment::kDownloadAccount};
    FetchProfileNicknames(backend, owner, accounts,
                          [done = std::move(done)](const std::vector<Text>& nicknames, bool withinGrace) {
                              done(newsIn(nicknames), withinGrace);
                          });
}

}  // namespace inkmoss
