// The crypto service of the headless platform (libcrypto), held to the same
// contract and known answers as every other platform's, and to the bytes the
// Windows build made.
#include "platform/headless/openssl_crypto.h"
#include "tests/crypto_contract.h"
#include "tests/crypto_cross_build.h"

namespace inkmoss {

INSTANTIATE_TYPED_TEST_SUITE_P(OpenSsl, CryptoContract, ::testing::Types<OpenSslCrypto>);

namespace cross_build {

TEST(OpenSslCrossBuild, OpensAndSealsAsTheWindowsBuildDid) {
    OpenSslCrypto crypto;
    expectCryptoRecordsHold(crypto, readRecords(fixturePath("crypto-win32.txt")));
}

TEST(OpenSslCrossBuild, ItsOwnRecordsStillHold) {
    OpenSslCrypto crypto;
    const std::string own = fixturePath("crypto-native.txt");
    if (writing()) {
        ASSERT_TRUE(writeRecords(own, "made by the native build with libcrypto", makeCryptoRecords(crypto)));
    }
    expectCryptoRecordsHold(crypto, readRecords(own));
}

}  // namespace cross_build
}  // namespace inkmoss
