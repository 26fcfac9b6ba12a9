// The crypto service on Windows' CNG, held to the same contract and known
// answers as every other platform's.
#include "platform/win32/cng_crypto.h"
#include "tests/crypto_contract.h"

namespace inkmoss {

INSTANTIATE_TYPED_TEST_SUITE_P(Cng, CryptoContract, ::testing::Types<CngCrypto>);

}  // namespace inkmoss
