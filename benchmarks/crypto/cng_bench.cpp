// What the lock costs on Windows: a key derivation of the first version
// (PBKDF2, 600,000 iterations, CNG), of the second (Argon2id, libsodium) at
// the lock's cost and at dearer ones, and sealing and opening 1 and 10 MiB
// with AES-256-GCM. The peak memory of the process follows the derivations.
// Medians of the rounds (the first argument, 5 when absent), in turns, so a
// busy spell of the machine touches every case. Prints figures; judges
// nothing; run by benchmarks/run.sh.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/win32_timing.h"
#include "platform/win32/cng_crypto.h"
#include "vault/vault.h"

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    inkmoss::CngCrypto crypto;
    const std::string key = crypto.random(32).value(), nonce = crypto.random(12).value();
    const std::string header(64, 'h');

    struct Case {
        std::string name;
        std::size_t bytes;  // 0 for the derivation
        std::function<bool()> run;
        std::vector<double> times;
    };
    std::vector<Case> cases;
    cases.push_back({"PBKDF2-HMAC-SHA256, 600,000 iterations", 0, [&] {
                         return crypto.deriveKey("correct horse battery staple", "0123456789abcdef", 600000, 32)
                             .has_value();
                     }});
    const inkmoss::Vault::Cost costs[] = {inkmoss::Vault::kCost, {128 * 1024, 3}, {256 * 1024, 2}};
    for (const inkmoss::Vault::Cost cost : costs) {
        const bool lock = cost == inkmoss::Vault::kCost;
        cases.push_back({"Argon2id, " + std::to_string(cost.memoryKiB / 1024) + " MiB, " + std::to_string(cost.passes) +
                             " passes" + (lock ? " (the lock)" : ""),
                         0, [&crypto, cost] {
                             return crypto.deriveArgon2id("correct horse battery staple", "0123456789abcdef",
                                                          cost.passes, cost.memoryKiB, 32)
                                 .has_value();
                         }});
    }
    for (const std::size_t mebibytes : {1, 10}) {
        auto plain = std::make_shared<std::string>(mebibytes << 20, '\0');
        for (std::size_t i = 0; i < plain->size(); ++i) (*plain)[i] = static_cast<char>(i * 7 + (i >> 10));
        auto sealed = std::make_shared<std::string>(crypto.seal(key, nonce, header, *plain).value());
        const std::string size = std::to_string(mebibytes) + " MiB";
        cases.push_back({"AES-256-GCM seal " + size, plain->size(),
                         [&, plain] { return crypto.seal(key, nonce, header, *plain).has_value(); }});
        cases.push_back({"AES-256-GCM open " + size, plain->size(),
                         [&, sealed] { return crypto.open(key, nonce, header, *sealed).has_value(); }});
    }
    for (int round = 0; round < rounds; ++round)
        for (Case& c : cases) {
            bool done = false;
            c.times.push_back(bench::millisecondsOf([&] { done = c.run(); }));
            if (!done) {
                std::printf("%s failed\n", c.name.c_str());
                return 1;
            }
        }

    std::printf("CNG and libsodium under this system, medians of %d rounds\n", rounds);
    for (const Case& c : cases) {
        const double ms = bench::median(c.times);
        if (c.bytes == 0)
            std::printf("%-42s %9.1f ms\n", c.name.c_str(), ms);
        else
            std::printf("%-42s %9.1f ms  %7.0f MiB/s\n", c.name.c_str(), ms,
                        static_cast<double>(c.bytes) / (1 << 20) / (ms / 1000.0));
    }
    if (const std::optional<double> peak = bench::peakWorkingSetMiB())
        std::printf("peak working set of the process: %.0f MiB (the largest derivation, the 10 MiB texts)\n", *peak);
    return 0;
}
