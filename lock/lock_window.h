#pragma once
#include <functional>
#include <optional>
#include <span>

#include "app/control.h"
#include "app/window.h"
#include "vault/vault.h"

namespace inkmoss {

struct VersionNews;

// The window the program starts with: name, password, first-run
// registration, the unlock attempt and the progress that hands over to the
// main window.
class LockWindow : public Window {
public:
    // What the windows that keep the keys do for the lock.
    struct Keys {
        // Shows a new recovery code; its block is stored once the user has it.
        std::function<void(const Vault::Recovery&)> showRecovery;
        // "忘记密码？": the way in with the recovery code.
        std::function<void()> forgotPassword;
        // The password unlocked was kept in plain text by an earlier version.
        std::function<void()> passwordWasPlain;
        // The diary is open with the password typed; the callee wipes it.
        std::function<void(Text& password)> handedOver;
        // Locked before the hand-over: what shows a secret of the key goes.
        std::function<void()> locked;
    };
    // `next` is the window the unlock hands over to; `vault` gets the key
    // the password opens. A diary without a recovery block gets a code at
    // registration, or at its next unlock.
    LockWindow(Program& program, Window& next, Vault& vault, Keys keys);

    Control 超级链接框2;  // the download link, shown when a newer version is known
    Control 透明标签11;  // hidden: the newest version looked up
    Control 透明标签9;  // hidden: its download address
    Control 标签1;  // hidden: this version; its event is the unlock Enter runs
    Control 超级按钮2;  // "确定": registers the new password
    Control 编辑框3;  // the new password, on the first run
    Control 图片框3;  // the white backing of 编辑框3
    Control 透明标签8;  // "注册密码"
    Control 编辑框2;  // the password that unlocks
    Control 图片框1;  // the white backing of 编辑框2
    Control 透明标签7;  // "我的密码是："
    Control forgotLink;  // "忘记密码？", where a recovery block is kept
    Control 时钟3;  // hides the notice
    Control 超级按钮_关闭9;  // the notice
    Control 外形框3;  // the unlock progress bar
    Control 透明标签6;  // the unlock progress in percent
    Control 时钟2;  // hands over to the main window
    Control 时钟1;  // steps the progress bar
    Control 外形框2;  // unused: a bar of no width
    Control 外形框1;  // the frame of the progress bar
    Control 透明标签5;  // "我的名字叫："
    Control 超级按钮1;  // "开启Inkmoss": unlocks
    Control 编辑框1;  // the name
    Control 图片框2;  // the white backing of 编辑框1
    Control 透明标签4;  // the title line
    Control 超级按钮_关闭;  // "×": ends the program
    Control 透明标签3;  // the motto
    Control 透明标签2;  // ".Rjb" beside the banner
    Control 透明标签1;  // the banner

    void onCreated() override;
    void onFirstPainted() override;
    void onFacePressed() override;
    bool onEnter() override;
    // Locked during the unlock's progress: the hand-over stops, the key goes
    // and the password is asked for again.
    void onAway() override;
    // Esc: the typed password goes before the window does.
    bool mayClose() override;
    // A recovery by code opened `key`; the new password's block is stored
    // already. The unlock goes on as a password's does.
    void recovered(std::shared_ptr<const Vault::Key> key, const Text& passwordBlock);

private:
    static std::span<const Row<LockWindow>> layout();

    void unlock();
    void unlocked(Vault::Attempt attempt, std::optional<Vault::Recovery> recovery);
    void registerPassword();
    void registered(std::optional<Vault::Attempt> created, std::optional<Vault::Recovery> recovery);
    bool hasRecovery();
    void forgotPassword();
    // "忘记密码？" where a registered password has a recovery block.
    void offerRecovery();
    // While the key is derived on a worker: the wait cursor, and nothing
    // that could start a second attempt.
    void waitForKey(bool waiting);
    void close();
    // The news of the version lookups, kept in the hidden labels; whether it
    // tells of another version.
    bool keepNews(const VersionNews& news);
    void showDownloadLink();
    // The unlock progress and the hand-over.
    void step();
    void handOver();
    void stopHandOver();
    // The typed password, overwritten where the entry keeps it.
    void forgetPassword();

    Window& next_;
    Vault& vault_;
    Keys keys_;
};

}  // namespace inkmoss
