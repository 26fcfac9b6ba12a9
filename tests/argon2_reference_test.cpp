// Argon2id through libsodium against Debian's reference implementation, the
// `argon2` command, on inputs drawn afresh at every run: the two are built
// from separate sources, so agreeing on random inputs is agreeing on the
// algorithm, not on a table copied from one of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

#include "platform/headless/openssl_crypto.h"
#include "tests/crypto_vectors.h"

namespace inkmoss {
namespace {

constexpr char kReference[] = "/usr/bin/argon2";

// The command's raw hexadecimal output; it reads the password from its
// input, fewer than 128 bytes, and the salt from its argument.
std::string reference(const std::string& password, const std::string& salt, unsigned passes, unsigned memoryKiB,
                      std::size_t length) {
    const std::filesystem::path input = std::filesystem::temp_directory_path() /
                                              ("inkmoss-argon2-password-" + std::to_string(getpid()));
    std::ofstream(input, std::ios::binary) << password;
    const std::string command = std::string(kReference) + " " + salt + " -id -p 1 -r -t " + std::to_string(passes) +
                                " -k " + std::to_string(memoryKiB) + " -l " + std::to_string(length) + " < " +
                                input.string();
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    std::filesystem::remove(input);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
}

TEST(Argon2Reference, LibsodiumAndTheReferenceCommandAgreeOnRandomInputs) {
    ASSERT_TRUE(std::filesystem::exists(kReference)) << "scripts/setup.sh installs it";
    OpenSslCrypto crypto;
    std::mt19937 draw(std::random_device{}());
    auto pick = [&](std::string_view from, std::size_t size) {
        std::string picked;
        while (picked.size() < size) picked += from[draw() % from.size()];
        return picked;
    };
    // Every byte but the zero and the newline the command stops at, so
    // GB18030 and UTF-8 passwords come up as well as any other bytes.
    std::string anyByte;
    for (int b = 1; b < 256; ++b)
        if (b != '\n') anyByte += static_cast<char>(b);
    for (int round = 0; round < 6; ++round) {
        const std::string password = pick(anyByte, 1 + draw() % 127);
        const std::string salt = pick("abcdefghijklmnopqrstuvwxyz0123456789", Crypto::kArgon2SaltBytes);
        const unsigned passes = 1 + draw() % 3;
        const unsigned memoryKiB = 8 + draw() % 4096;
        const std::size_t length = 16 + draw() % 48;
        SCOPED_TRACE(vectors::toHex(password) + " " + salt + " t=" + std::to_string(passes) +
                     " k=" + std::to_string(memoryKiB) + " l=" + std::to_string(length));
        const auto ours = crypto.deriveArgon2id(password, salt, passes, memoryKiB, length);
        ASSERT_TRUE(ours.has_value());
        EXPECT_EQ(vectors::toHex(*ours), reference(password, salt, passes, memoryKiB, length));
    }
}

}  // namespace
}  // namespace inkmoss
