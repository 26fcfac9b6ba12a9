#pragma once
#include "tests/lock_fixture.h"
#include "tests/tray_items.h"

namespace inkmoss {

// The program just after the hand-over: the main window loaded and shown.
class MainFixture : public LockFixture {
protected:
    void SetUp() override {
        startAndUnlock();
        backend->advance(4500);
        ASSERT_TRUE(main().loaded());
    }
    MainWindow& main() { return program->main(); }
    HeadlessWindowPeer& peer() { return backend->peerOf(main()); }
    // The main window's notice if it is showing, nullopt otherwise.
    std::optional<std::string> mainNotice() {
        if (!main().超级按钮_关闭9.visible()) return std::nullopt;
        return main().超级按钮_关闭9.text();
    }
};

}  // namespace inkmoss
