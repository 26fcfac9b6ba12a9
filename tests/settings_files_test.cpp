// The two settings files when the disk does not play along.
#include "tests/lock_fixture.h"

namespace inkmoss {
namespace {

class SettingsFilesTest : public LockFixture {};

TEST_F(SettingsFilesTest, AFileThatCannotBeReadIsNeverRewrittenFromNothing) {
    const std::string name = "[IMYHM]\r\nYHM=\xD5\xC5\xC8\xFD\r\n[Other]\r\nkept=1\r\n";
    putFile(ui::name_file, name);
    storePassword("pw");
    start();
    EXPECT_EQ(lock().编辑框1.text(), "\xD5\xC5\xC8\xFD");
    backend->type(lock().编辑框2, "pw");
    // The unlock writes the name back: the settings folder, then the read of
    // the name file, which fails this time.
    backend->fileCalls = 0;
    backend->failFileCall = 2;
    backend->click(lock().超级按钮1);
    backend->runPending();
    EXPECT_EQ(fileBytes(ui::name_file), name);
    EXPECT_TRUE(lock().外形框1.visible()) << "the name is a convenience: the unlock goes on";
}

TEST_F(SettingsFilesTest, AnUnreadableSettingsFileReadsAsEmptyButIsLeftAlone) {
    // A folder where the password file should be: there, but no file to read.
    std::filesystem::create_directories(hostPath(ui::password_file));
    start();
    EXPECT_EQ(lock().编辑框3.text(), "");
    backend->type(lock().编辑框3, "new");
    backend->click(lock().超级按钮2);
    backend->runPending();
    EXPECT_TRUE(std::filesystem::is_directory(hostPath(ui::password_file)));
}

}  // namespace
}  // namespace inkmoss
