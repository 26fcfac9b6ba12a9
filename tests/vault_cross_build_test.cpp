/*
 * Runs the vault fixture cross-check with the OpenSSL-backed crypto, as the native build against
 * the win32 build's files.
 */
#include "platform/headless/openssl_crypto.h"
#include "tests/vault_cross_build.h"

namespace inkmoss {
namespace {

TEST(VaultCrossBuild, KeyBlocksAndNotesOfTheWindowsProgramOpenHereAndOursStillDo) {
    OpenSslCrypto crypto;
    cross_build::checkVaultFixtures(crypto, "native", "win32");
}

}  // namespace
}  // namespace inkmoss
