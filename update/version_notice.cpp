#include "update/version_notice.h"

#include <array>

#include "app/backend.h"
#include "app/deployment.h"
#include "app/program.h"
#include "app/ui_texts.h"
#include "lock/lock_window.h"
#include "update/nickname.h"

namespace inkmoss {

namespace {

// Keeps the nicknames in the window; whether they tell of another version.
bool newerVersionIn(LockWindow& w, const std::vector<Text>& nicknames) {
    w.透明标签11.setText(nicknames[0]);
    w.透明标签9.setText(nicknames[1]);
    const Text newest = w.透明标签11.text();
    // An empty version means the lookup failed: nothing is known to announce.
    return newest != w.标签1.text() && !newest.empty();
}

void showDownloadLink(LockWindow& w) {
    w.超级链接框2.setAddress(w.透明标签9.text());
    w.超级链接框2.setText(Text(ui::download_prefix) + w.透明标签11.text() + Text(ui::download_suffix));
    w.超级链接框2.setVisible(true);
}

}  // namespace

void announceNewVersion(LockWindow& w) {
    const std::array<std::string_view, 2> accounts{deployment::kVersionAccount, deployment::kDownloadAccount};
    // A late answer finds the user at the window, perhaps typing the
    // password: a box would catch the Enter meant for unlocking, so the link
    // alone tells of the new version.
    const auto nicknames =
        FetchProfileNicknames(w.program().backend(), w, accounts, [&w](const std::vector<Text>& late) {
            if (newerVersionIn(w, late)) showDownloadLink(w);
        });
    if (!nicknames || !newerVersionIn(w, *nicknames)) return;
    w.program().backend().messageBox(ui::new_version, ui::info_caption, kBoxOk | kBoxIconExclamation | kBoxTaskModal);
    showDownloadLink(w);
}

}  // namespace inkmoss
