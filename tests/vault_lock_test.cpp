// What the lock window does with the key blocks it finds: an older block is
// wrapped anew on the unlock, a damaged one is said to be damaged.
#include "tests/lock_fixture.h"
#include "tests/vault_blocks.h"
#include "vault/base64.h"

namespace inkmoss {
namespace {

class VaultLock : public LockFixture {
protected:
    // Types the password into 编辑框2 of a freshly started lock window and clicks 超级按钮1; runPending
    // runs the work the click left pending, so the unlock is over when the test looks.
    void unlockWith(std::string_view password) {
        start();
        backend->type(lock().编辑框2, Text(password));
        backend->click(lock().超级按钮1);
        backend->runPending();
    }
};

TEST_F(VaultLock, AFirstVersionBlockUnlocksAndIsStoredAsTheCurrentOneOfTheSameKey) {
    const v1::Block old = v1::makeBlock(backend->crypto(), "pw", 1000);
    const std::string note = v1::sealDocument(backend->crypto(), old, "旧日记");
    storePassword(base64::encode(old.bytes));
    unlockWith("pw");
    EXPECT_FALSE(notice());
    ASSERT_TRUE(program->vault().unlocked());
    EXPECT_EQ(program->vault().open(note).text, "旧日记");
    const std::string stored = storedPassword();
    // The stored value is rewritten as a version-2 block, and 编辑框3 shows that same new value.
    EXPECT_EQ(key_block::versionOf(*base64::decode(stored)), 2);
    EXPECT_EQ(lock().编辑框3.text(), stored);

    restart();
    unlockWith("pw");
    ASSERT_TRUE(program->vault().unlocked());
    EXPECT_EQ(program->vault().open(note).text, "旧日记") << "the next run opens it with the new block";
    // The second run finds a current block, so the stored value stays the one the first run wrote.
    EXPECT_EQ(storedPassword(), stored);
}

TEST_F(VaultLock, ADamagedBlockIsSaidToBeDamagedAndKeptAsItIs) {
    const std::string good = Vault::create(backend->crypto(), "pw", kCheapCost)->replacement;
    std::string newer = *base64::decode(good);
    // Byte 4 of the block is its version, and 3 is no version the vault reads; the other damaged
    // value is the good Base64 cut ten characters short.
    newer[4] = 3;
    for (const std::string& damaged : {good.substr(0, good.size() - 10), base64::encode(newer)}) {
        SCOPED_TRACE(damaged);
        restart();
        storePassword(damaged);
        unlockWith("pw");
        EXPECT_EQ(notice(), std::string(ui::key_block_damaged));
        EXPECT_FALSE(program->vault().unlocked());
        EXPECT_EQ(storedPassword(), damaged);
        EXPECT_FALSE(lock().编辑框3.visible()) << "no registration over it";
    }
}

}  // namespace
}  // namespace inkmoss
