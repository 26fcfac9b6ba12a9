// The whole unlock as the user waits for it: from Enter on the lock window's
// password to the main window on the screen, through the program's own
// windows and message loop, for a key block of each version at the lock's
// cost. A version 1 block is wrapped anew as version 2 on the way, as a
// first unlock after an update does. The moment the key is ready is printed
// too: the rest is the unlock's progress, which shows for its own time.
// Medians of the rounds (the first argument, 5 when absent), the versions in
// turns; the peak memory of the process follows. Prints figures; judges
// nothing; run by benchmarks/run.sh.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/ui_texts.h"
#include "benchmarks/win32_timing.h"
#include "composition/inkmoss.h"
#include "platform/win32/control_peers.h"
#include "platform/win32/win32_backend.h"
#include "tests/vault_blocks.h"
#include "tests/win32/message_pump.h"
#include "platform/win32/system_text.h"
#include "vault/base64.h"
#include "vault/vault.h"

namespace {

using inkmoss::Text;

constexpr char kPassword[] = "correct horse battery staple";

HWND child(const inkmoss::Control& control) {
    return static_cast<inkmoss::Win32ControlPeer*>(control.peer())->handle();
}

struct Timing {
    double keyReady;
    double mainShown;
};

// One unlock of a diary whose settings hold `stored` as the password's block
// and a recovery block, so nothing but the unlock is asked for.
std::optional<Timing> unlockOnce(const std::wstring& folder, const std::string& stored, const std::string& recovery) {
    std::error_code gone;
    std::filesystem::remove_all(folder, gone);
    // The names begin with a backslash: they follow the folder's name.
    std::filesystem::create_directories(folder + inkmoss::wide(inkmoss::ui::settings_folder));
    std::ofstream(std::filesystem::path(folder + inkmoss::wide(inkmoss::ui::password_file)), std::ios::binary)
        << "[ZH]\r\nMM=" << stored << "\r\nHF=" << recovery << "\r\n";

    inkmoss::Win32Backend backend(inkmoss::narrow(folder));
    inkmoss::Inkmoss program(backend);
    program.start();
    inkmoss::LockWindow& lock = program.lock();
    if (!inkmoss::pumpUntil([&] { return lock.loaded() && IsWindowVisible(child(lock.编辑框2)); }, 60000)) return std::nullopt;
    SetWindowTextW(child(lock.编辑框2), inkmoss::wide(kPassword).c_str());
    const double enter = bench::now();
    // Enter in the password presses this button.
    PostMessageW(child(lock.超级按钮1), BM_CLICK, 0, 0);
    double keyReady = 0;
    const bool shown = inkmoss::pumpUntil([&] {
        if (keyReady == 0 && program.vault().unlocked()) keyReady = bench::now();
        return program.main().loaded() && program.main().visible() && !lock.loaded();
    }, 60000);
    if (!shown || keyReady == 0) {
        std::fprintf(stderr, "key %s, lock window %s, main window %s\n", keyReady ? "ready" : "not ready",
                     lock.loaded() ? "there" : "gone", program.main().loaded() ? "there" : "not made");
        return std::nullopt;
    }
    return Timing{keyReady - enter, bench::now() - enter};
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"inkmoss-unlock-bench";

    inkmoss::Win32Backend maker(inkmoss::narrow(folder));
    inkmoss::Crypto& crypto = maker.crypto();
    const inkmoss::v1::Block first = inkmoss::v1::makeBlock(crypto, kPassword, 600000);
    const auto second = inkmoss::Vault::create(crypto, kPassword, inkmoss::Vault::kCost);
    if (!second || !second->key) {
        std::fprintf(stderr, "no version 2 block\n");
        return 1;
    }
    const auto recovery = inkmoss::Vault::makeRecovery(crypto, *second->key, inkmoss::key_block::kLeastCost);
    struct Case {
        const char* name;
        std::string stored;
        std::vector<double> keyReady, mainShown;
    };
    std::vector<Case> cases = {
        {"version 1 (PBKDF2, 600,000 iterations)", inkmoss::base64::encode(first.bytes)},
        {"version 2 (Argon2id, the lock's cost)", second->replacement},
    };
    for (int round = 0; round < rounds; ++round)
        for (Case& c : cases) {
            const std::optional<Timing> timing = unlockOnce(folder, c.stored, recovery->stored);
            if (!timing) {
                std::fprintf(stderr, "%s: the main window never came\n", c.name);
                return 1;
            }
            c.keyReady.push_back(timing->keyReady);
            c.mainShown.push_back(timing->mainShown);
        }
    std::error_code gone;
    std::filesystem::remove_all(folder, gone);

    std::printf("the whole unlock, Enter to the main window on the screen, medians of %d rounds\n", rounds);
    for (const Case& c : cases)
        std::printf("%-40s key ready %7.0f ms   main window %7.0f ms\n", c.name, bench::median(c.keyReady),
                    bench::median(c.mainShown));
    if (const std::optional<double> peak = bench::peakWorkingSetMiB())
        std::printf("peak working set of the unlocks: %.0f MiB (the program's windows and the derivation)\n", *peak);
    return 0;
}
