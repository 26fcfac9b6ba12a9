#include "update/version_notice.h"

#include <array>

#include "app/deployment.h"
#include "update/nickname.h"

namespace inkmoss {

namespace {

VersionNews newsIn(const std::vector<Text>& nicknames) { return {nicknames[0], nicknames[1]}; }

}  // namespace

std::optional<VersionNews> lookUpVersionNews(Backend& backend, Window& owner,
                                             std::function<void(const VersionNews&)> late) {
    const std::array<std::string_view, 2> accounts{deployment::kVersionAccount, deployment::kDownloadAccount};
    const auto nicknames = FetchProfileNicknames(backend, owner, accounts,
                                                 [late = std::move(late)](const std::vector<Text>& replies) {
                                                     late(newsIn(replies));
                                                 });
    if (!nicknames) return std::nullopt;
    return newsIn(*nicknames);
}

}  // namespace inkmoss
