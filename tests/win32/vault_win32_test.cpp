// The vault's files on the real platform's CNG, against the native build's.
#include "platform/win32/cng_crypto.h"
#include "tests/vault_cross_build.h"

namespace inkmoss {
namespace {

TEST(VaultWin32, KeyBlocksAndNotesOfTheNativeBuildOpenHereAndOursStillDo) {
    CngCrypto crypto;
    cross_build::checkVaultFixtures(crypto, "win32", "native");
}

}  // namespace
}  // namespace inkmoss
