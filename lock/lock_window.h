#pragma once
#include <span>

#include "app/control.h"
#include "app/window.h"
#include "vault/vault.h"

namespace inkmoss {

// The window the program starts with: name, password, first-run
// registration, the unlock attempt and the progress that hands over to the
// main window.
class LockWindow : public Window {
public:
    // `next` is the window the unlock hands over to; `vault` gets the key
    // the password opens.
    LockWindow(Program& program, Window& next, Vault& vault);

    Control 超级链接框2;
    Control 透明标签11;
    Control 透明标签9;
    Control 标签1;
    Control 超级按钮2;
    Control 编辑框3;
    Control 图片框3;
    Control 透明标签8;
    Control 编辑框2;
    Control 图片框1;
    Control 透明标签7;
    Control 时钟3;
    Control 超级按钮_关闭9;
    Control 外形框3;
    Control 透明标签6;
    Control 时钟2;
    Control 时钟1;
    Control 外形框2;
    Control 外形框1;
    Control 透明标签5;
    Control 超级按钮1;
    Control 编辑框1;
    Control 图片框2;
    Control 透明标签4;
    Control 超级按钮_关闭;
    Control 透明标签3;
    Control 透明标签2;
    Control 透明标签1;

    void onCreated() override;
    void onFacePressed() override;
    bool onEnter() override;

private:
    static std::span<const Row<LockWindow>> layout();

    void unlock();
    void unlocked(Vault::Attempt attempt);
    void registerPassword();
    void registered(std::optional<Vault::Attempt> created);
    // While the key is derived on a worker: the wait cursor, and nothing
    // that could start a second attempt.
    void waitForKey(bool waiting);
    void close();
    // The unlock progress and the hand-over.
    void step();
    void handOver();

    Window& next_;
    Vault& vault_;
};

}  // namespace inkmoss
