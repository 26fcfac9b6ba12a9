// The crypto service on Windows' CNG, held to the same contract and known
// answers as every other platform's, and to the bytes the native build made.
#include "platform/win32/cng_crypto.h"
#include "tests/crypto_contract.h"
#include "tests/crypto_cross_build.h"

namespace inkmoss {

INSTANTIATE_TYPED_TEST_SUITE_P(Cng, CryptoContract, ::testing::Types<CngCrypto>);

namespace cross_build {

TEST(CngCrossBuild, OpensAndSealsAsTheNativeBuildDid) {
    CngCrypto crypto;
    expectCryptoRecordsHold(crypto, readRecords(fixturePath("crypto-native.txt")));
}

TEST(CngCrossBuild, ItsOwnRecordsStillHold) {
    CngCrypto crypto;
    const std::string own = fixturePath("crypto-win32.txt");
    if (writing()) {
        ASSERT_TRUE(writeRecords(own, "made by the Windows build with CNG", makeCryptoRecords(crypto)));
    }
    expectCryptoRecordsHold(crypto, readRecords(own));
}

}  // namespace cross_build
}  // namespace inkmoss
