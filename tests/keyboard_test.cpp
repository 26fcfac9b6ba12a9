/*
 * Checks the program's keyboard handling through the fixture's backend: the tab order each window
 * reports, which control holds the focus when the lock window starts, how Tab and Shift+Tab cycle,
 * and what Space and Enter press. Each test starts the program through the fixture, sends keys
 * through the backend and reads the outcome by control name, using namesOf and focusIn. Settings
 * files and stored passwords are written before start, because they shape the lock window's first
 * state.
 */
#include "app/deployment.h"
#include "tests/lock_fixture.h"

namespace inkmoss {
namespace {

using Names = std::vector<std::string>;

// Keeps the controls' order, so a tab order can be compared against a literal list.
Names namesOf(const std::vector<Control*>& controls) {
    Names names;
    for (const Control* control : controls) names.push_back(control->design().name);
    return names;
}

class KeyboardTest : public LockFixture {
protected:
    // The name of the focused control, "" for none.
    std::string focusIn(const Window& window) {
        const Control* focused = window.focus();
        return focused ? focused->design().name : "";
    }
    // Where the focus stands after each press of Tab (or Shift+Tab).
    Names tabbing(Window& window, std::size_t presses, bool shift = false) {
        // One entry per press, in order; an entry of "" means that press left no control focused.
        Names visited;
        for (std::size_t i = 0; i < presses; ++i) {
            backend->pressTab(window, shift);
            visited.push_back(focusIn(window));
        }
        return visited;
    }
    void openMain() {
        startAndUnlock();
        // The main window is only reached after unlocking, and it must report loaded before a test
        // touches it.
        backend->advance(4500);
        ASSERT_TRUE(program->main().loaded());
    }
};

// The tab order lists every control, hidden or disabled ones included: the lock window lists nine
// names, but the first-run Tab cycle below visits only six.
TEST_F(KeyboardTest, TheTabOrderOfEachWindowReadsItFromTheTopAndFromTheLeft) {
    start();
    EXPECT_EQ(namesOf(lock().tabOrder()), (Names{"超级按钮_关闭", "编辑框1", "编辑框3", "编辑框2", "forgotLink", "超级按钮2", "超级按钮1",
                                                 "超级按钮_关闭9", "超级链接框2"}));
    restart();
    openMain();
    EXPECT_EQ(namesOf(program->main().tabOrder()),
              (Names{"超级按钮_关闭1", "超级按钮_关闭", "编辑框1", "超级按钮_关闭2", "超级按钮_关闭3", "超级按钮_关闭6",
                     "超级按钮_关闭5", "超级按钮_关闭4", "超级按钮_关闭7", "超级按钮_关闭9", "超级按钮_关闭8", "编辑框2",
                     "透明标签1", "pastLine", "透明标签2"}));
    program->load(program->about());
    EXPECT_EQ(namesOf(program->about().tabOrder()), (Names{"超级按钮_关闭"}));
    program->load(program->skin());
    EXPECT_EQ(namesOf(program->skin().tabOrder()), (Names{"超级按钮_关闭", "超级按钮1", "超级按钮2", "超级按钮3"}));
}

// One parameter case: what labels it, and focused is the control expected to hold the focus after
// start.
struct FirstFocus {
    const char* what;
    std::optional<std::string> name;      // nullopt: no settings file
    std::optional<std::string> password;  // likewise
    const char* focused;
};

// Makes gtest print a case by its label rather than its raw bytes.
void PrintTo(const FirstFocus& f, std::ostream* os) { *os << f.what; }

class LockWindowFirstFocus : public KeyboardTest, public ::testing::WithParamInterface<FirstFocus> {};

TEST_P(LockWindowFirstFocus, IsWhereTheUserTypesFirst) {
    const FirstFocus& f = GetParam();
    // Each settings file is written only when its field is set; an empty password is still stored,
    // yet the focus stays on 编辑框3 as on first run.
    if (f.name) putFile(ui::name_file, "[IMYHM]\r\nYHM=" + *f.name + "\r\n");
    if (f.password) storePassword(*f.password);
    start();
    // The focus is only checked once the lock window's peer is active.
    ASSERT_TRUE(backend->peerOf(lock()).active);
    EXPECT_EQ(focusIn(lock()), f.focused);
}

// The lambda names each instance after its what label.
INSTANTIATE_TEST_SUITE_P(Settings, LockWindowFirstFocus,
                         ::testing::Values(FirstFocus{"first_run", std::nullopt, std::nullopt, "编辑框3"},
                                           FirstFocus{"empty_password", "Lin", "", "编辑框3"},
                                           FirstFocus{"password_without_name", std::nullopt, "pw", "编辑框2"},
                                           FirstFocus{"password_and_name", "Lin", "pw", "编辑框2"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(KeyboardTest, TabCyclesTheShownAndEnabledControlsBothWays) {
    start();
    // First run: the name is editable and the registration row shows.
    EXPECT_EQ(tabbing(lock(), 7), (Names{"编辑框2", "超级按钮2", "超级按钮1", "超级按钮_关闭", "编辑框1", "编辑框3", "编辑框2"}));
    // Shift+Tab walks back from 编辑框2, where the seven presses ended.
    EXPECT_EQ(tabbing(lock(), 3, true), (Names{"编辑框3", "编辑框1", "超级按钮_关闭"}));

    // A stored name is greyed out and left out; so is the registration row.
    // The diary keeps a recovery block: "忘记密码？" follows the password.
    putFile(ui::name_file, "[IMYHM]\r\nYHM=Lin\r\n");
    storePassword("pw");
    restart();
    start();
    // With a name stored, the focus starts on 编辑框2 and the cycle shrinks to four controls, so the
    // fifth press is back on forgotLink.
    EXPECT_EQ(tabbing(lock(), 5), (Names{"forgotLink", "超级按钮1", "超级按钮_关闭", "编辑框2", "forgotLink"}));
    lock().showNotice("x");
    // The notice's 超级按钮_关闭9 slots in between 超级按钮1 and 超级按钮_关闭, as in the tab order.
    EXPECT_EQ(tabbing(lock(), 3), (Names{"超级按钮1", "超级按钮_关闭9", "超级按钮_关闭"})) << "a shown notice takes part";
}

TEST_F(KeyboardTest, SpaceRegistersFromTheFocusedButtonAndTheFocusMovesOnToThePassword) {
    start();
    backend->type(lock().编辑框3, "secret");
    backend->pressSpace(lock());
    EXPECT_TRUE(lock().编辑框3.visible()) << "Space in an entry presses nothing";
    // From 编辑框3, two presses go 编辑框2 then 超级按钮2, as in the first-run cycle.
    backend->pressTab(lock());
    backend->pressTab(lock());
    ASSERT_EQ(focusIn(lock()), "超级按钮2");
    backend->pressSpace(lock());
    // The press's effects are checked only after the backend's pending work has run.
    backend->runPending();
    EXPECT_FALSE(lock().编辑框3.visible());
    EXPECT_TRUE(Vault::isKeyBlock(storedPassword()));
    EXPECT_EQ(focusIn(lock()), "编辑框2");

    backend->type(lock().编辑框2, "secret");
    backend->pressTab(lock());
    ASSERT_EQ(focusIn(lock()), "超级按钮1");
    backend->pressSpace(lock());
    backend->runPending();
    EXPECT_TRUE(lock().外形框1.visible()) << "Space on the open button unlocks";
    EXPECT_EQ(focusIn(lock()), "") << "the open button went with the focus";
    backend->pressTab(lock());
    EXPECT_EQ(focusIn(lock()), "") << "nothing is left to take it";
}

TEST_F(KeyboardTest, TheMainWindowOpensWithTheTextAreaFocusedAndTabLeavesIt) {
    openMain();
    MainWindow& main = program->main();
    EXPECT_EQ(focusIn(main), "编辑框1");
    // Twelve presses from 编辑框1 come back to it; 编辑框2, pastLine and 超级按钮_关闭9 are in the tab order
    // but left out of the cycle.
    EXPECT_EQ(tabbing(main, 12), (Names{"超级按钮_关闭2", "超级按钮_关闭3", "超级按钮_关闭6", "超级按钮_关闭5", "超级按钮_关闭4",
                                        "超级按钮_关闭7", "超级按钮_关闭8", "透明标签1", "透明标签2", "超级按钮_关闭1",
                                        "超级按钮_关闭", "编辑框1"}));
    // One Shift+Tab from 编辑框1 lands on 超级按钮_关闭.
    backend->pressTab(main, true);
    backend->pressSpace(main);
    EXPECT_TRUE(backend->peerOf(main).minimised) << "Space on the focused \"×\" minimises";
}

TEST_F(KeyboardTest, TheMainWindowsLinksAnswerEnterAndSpace) {
    openMain();
    MainWindow& main = program->main();
    // Each key becomes a callable, so the loop runs the same steps for both; Enter takes no window
    // and needs the pending work run.
    const struct {
        const char* key;
        std::function<void()> press;
    } keys[] = {{"Enter", [&] { backend->pressEnter(), backend->runPending(); }}, {"Space", [&] { backend->pressSpace(main); }}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        backend->opened.clear();
        main.setFocus(main.透明标签1);
        k.press();
        EXPECT_EQ(backend->opened, std::vector<Text>{Text(deployment::kPromotionAddress)}) << "推广";
        backend->pressTab(main);
        ASSERT_EQ(focusIn(main), "透明标签2");
        k.press();
        ASSERT_TRUE(program->about().loaded()) << "关于软件";
        backend->pressEscape(program->about());
        ASSERT_FALSE(program->about().loaded()) << "Esc closes it";
        backend->runPending();
        // Reloading main restores the starting state for the next key.
        program->load(main);
    }
    main.setFocus(main.超级按钮_关闭2);
    backend->pressEnter();
    backend->runPending();
    // 超级按钮_关闭2 is focused, yet Enter must open no file dialog.
    EXPECT_TRUE(backend->fileDialogs.empty()) << "Enter presses no button: only Space does";
}

}  // namespace
}  // namespace inkmoss
