/*
 * Starts each test from MainFixture's state, with the main window loaded just after the hand-over,
 * and checks tray events and the tray menu, the position rule, the corner buttons and labels, the
 * single about window, how closing ends the program, and the question about an unsaved note. Peer
 * fields are set directly to stage a window state before a call, and the backend records boxes,
 * menus, drags and opened addresses for the checks. The tray tip length, and choosing an icon
 * image from a raw ICO directory, are checked apart from the windows.
 */
#include "app/deployment.h"
#include "app/icon.h"
#include "tests/main_fixture.h"

namespace inkmoss {
namespace {

class MainWindowTest : public MainFixture {
protected:
    AboutWindow& about() { return program->about(); }
};

// A single click is ignored, and a double-click restores the window in place. The menu opens at
// the cursor, and its show item restores the window and centres it at (1280-750)/2 = 265.
TEST_F(MainWindowTest, TrayEventsByKind) {
    peer().minimised = true;
    peer().place.left = 5;
    main().onTray(TrayEvent::Click);
    EXPECT_TRUE(peer().minimised) << "a single click does nothing";
    main().onTray(TrayEvent::DoubleClick);
    EXPECT_FALSE(peer().minimised);
    EXPECT_EQ(peer().place.left, 5) << "a double-click brings it back where it was";

    backend->cursor = {900, 700};
    main().onTray(TrayEvent::Menu);
    ASSERT_EQ(peer().menus.size(), 1u);
    EXPECT_EQ(peer().menus[0].items, (std::vector<Text>{Text(ui::menu_show), Text(ui::menu_journal), Text(ui::menu_about), Text(ui::menu_change_password), Text(ui::menu_lock), Text(ui::menu_exit)}))
        << "退出 last, as Windows programs have it";
    EXPECT_EQ(peer().menus[0].at, (Point{900, 700}));

    peer().minimised = true;
    backend->menuChoice = trayItem(ui::menu_show);
    main().onTray(TrayEvent::Menu);
    EXPECT_FALSE(peer().minimised);
    EXPECT_EQ(peer().place.left, (1280 - 750) / 2);

    backend->menuChoice = trayItem(ui::menu_about);
    main().onTray(TrayEvent::Menu);
    EXPECT_TRUE(about().loaded());

    // 退出 ends the program: every window goes, without a question, and
    // the message loop ends.
    backend->menuChoice = trayItem(ui::menu_exit);
    // The exit item unloads every window, the about window included, and posts the quit without a
    // box.
    main().onTray(TrayEvent::Menu);
    EXPECT_TRUE(backend->quitPosted);
    EXPECT_FALSE(main().loaded());
    EXPECT_FALSE(about().loaded());
}

struct PositionCase {
    const char* what;
    bool shown, minimised, maximised;
    // Passed raw as WindowPosition; stored is what position() reads back.
    int value;
    int stored;
    bool minimisedAfter, maximisedAfter;
    Point originAfter;
};

TEST_F(MainWindowTest, PositionRule) {
    const Point centre{(1280 - 750) / 2, (800 - 457) / 2};
    // From the table: values below 0 read as 0 and values above 3 as 3. A hidden window only
    // stores the value. 0 restores in place, 1 restores and centres at (265, 171) with (800-457)/2
    // = 171, 2 minimises, and 3 maximises.
    const PositionCase cases[] = {
        {"hidden: only stored", false, true, false, 1, 1, true, false, {7, 9}},
        {"below 0 counts as 0", true, true, false, -4, 0, false, false, {7, 9}},
        {"centre a minimised one", true, true, false, 1, 1, false, false, centre},
        {"centre a maximised one", true, false, true, 1, 1, false, false, centre},
        {"minimise", true, false, false, 2, 2, true, false, {7, 9}},
        {"above 3 counts as 3", true, false, false, 9, 3, false, true, {7, 9}},
    };
    for (const PositionCase& c : cases) {
        peer().shown = c.shown;
        peer().minimised = c.minimised;
        peer().maximised = c.maximised;
        // The origin is reset to (7, 9) each round so that a kept origin can be told from the
        // centre.
        peer().place.left = 7;
        peer().place.top = 9;
        main().setPosition(static_cast<WindowPosition>(c.value));
        EXPECT_EQ(main().position(), static_cast<WindowPosition>(c.stored)) << c.what;
        EXPECT_EQ(peer().minimised, c.minimisedAfter) << c.what;
        EXPECT_EQ(peer().maximised, c.maximisedAfter) << c.what;
        EXPECT_EQ((Point{peer().place.left, peer().place.top}), c.originAfter) << c.what;
    }
}

// Both corner buttons minimise without unloading. 透明标签1 opens the promotion address, and 透明标签3,
// 透明标签4 and the face each start one drag, three in all.
TEST_F(MainWindowTest, BothCornerButtonsMinimiseAndTheLabelsOpenTheirTargets) {
    for (Control* button : {&main().超级按钮_关闭1, &main().超级按钮_关闭}) {
        peer().minimised = false;
        backend->click(*button);
        EXPECT_TRUE(peer().minimised);
        EXPECT_TRUE(main().loaded());
    }
    backend->click(main().透明标签1);
    EXPECT_EQ(backend->opened, (std::vector<Text>{Text(deployment::kPromotionAddress)}));

    backend->click(main().透明标签3);
    backend->click(main().透明标签4);
    backend->pressFace(main());
    EXPECT_EQ(peer().drags, 3);
}

TEST_F(MainWindowTest, TheAboutWindowExistsOnceAndEscClosesOnlyIt) {
    backend->click(main().透明标签2);
    ASSERT_TRUE(about().loaded());
    auto& aboutPeer = backend->peerOf(about());
    aboutPeer.minimised = true;
    // A second load reuses the same peer and restores it; shows stays at 1.
    backend->click(main().透明标签2);
    EXPECT_EQ(&backend->peerOf(about()), &aboutPeer);
    EXPECT_FALSE(aboutPeer.minimised) << "loading it again restores it";
    EXPECT_EQ(aboutPeer.shows, 1);

    // 图片框1 and the face each start a drag, while 透明标签1 does not.
    backend->click(about().图片框1);
    backend->pressFace(about());
    EXPECT_EQ(aboutPeer.drags, 2);
    backend->click(about().透明标签1);
    EXPECT_EQ(aboutPeer.drags, 2) << "the credits text does not move the window";

    // Escape closes the about window only, and the program keeps running.
    backend->pressEscape(about());
    EXPECT_FALSE(about().loaded());
    EXPECT_TRUE(main().loaded());
    EXPECT_FALSE(backend->quitPosted);
}

TEST_F(MainWindowTest, ClosingTheLastWindowEndsTheProgram) {
    backend->click(main().透明标签2);
    // With the about window open, closing the main window does not post the quit.
    backend->pressEscape(main());
    EXPECT_FALSE(main().loaded());
    EXPECT_FALSE(backend->quitPosted) << "the about window is still open";
    backend->click(about().超级按钮_关闭);
    EXPECT_TRUE(about().loaded()) << "destroyed only when the loop comes round";
    backend->runPending();
    EXPECT_FALSE(about().loaded());
    EXPECT_TRUE(backend->quitPosted);
}

// A typed note counts as changed: "No" keeps the window and its text, and "Yes" closes it and ends
// the program.
TEST_F(MainWindowTest, EscAsksBeforeAChangedNoteIsLost) {
    backend->type(main().编辑框1, "today");
    backend->answers = {kAnswerNo};
    backend->pressEscape(main());
    ASSERT_EQ(backend->boxes.size(), 1u);
    EXPECT_EQ(backend->boxes[0].text, ui::unsaved_question);
    EXPECT_EQ(backend->boxes[0].caption, ui::info_caption);
    // The low four bits of style hold the button set, and the 0xF00 bits hold the default button.
    EXPECT_EQ(backend->boxes[0].style & 0xF, kBoxYesNo);
    EXPECT_EQ(backend->boxes[0].style & 0xF00, kBoxDefaultSecond) << "Enter answers \"否\"";
    EXPECT_TRUE(main().loaded());
    EXPECT_EQ(main().编辑框1.text(), "today");

    backend->answers = {kAnswerYes};
    backend->pressEscape(main());
    EXPECT_FALSE(main().loaded());
    EXPECT_TRUE(backend->quitPosted);
}

TEST_F(MainWindowTest, EscOnAnUnchangedNoteClosesWithoutAQuestion) {
    // Text set by the program does not count as a change, so no question is asked.
    main().编辑框1.setText("written by the program");
    backend->pressEscape(main());
    EXPECT_TRUE(backend->boxes.empty());
    EXPECT_FALSE(main().loaded());
}

// A 70-byte tip is cut to its first 62 bytes. When the tray call fails, setTrayIcon returns false
// and no tray icon is left on the peer.
TEST_F(MainWindowTest, TrayTipIsCutTo62BytesAndAFailedIconIsLeftOut) {
    const std::string tip(70, 'x');
    EXPECT_TRUE(main().setTrayIcon(tip));
    EXPECT_EQ(peer().tray->tip, tip.substr(0, 62));
    peer().trayFailure = true;
    EXPECT_FALSE(main().setTrayIcon("Inkmoss"));
    EXPECT_FALSE(peer().tray);
}

TEST(IconChoice, PrefersASmallColourEntryElseTheLast) {
    // A directory of three entries: 32 px, 16 px with 16 colours, 48 px.
    std::vector<unsigned char> ico{0, 0, 1, 0, 3, 0};
    const unsigned char entries[3][4] = {{32, 32, 0, 0}, {16, 16, 16, 0}, {48, 48, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        // Each image starts after the 6-byte header and the three 16-byte entries: 6 + 48 = 54, 58
        // and 62. The file ends at 66.
        const unsigned offset = 6 + 48 + i * 4;
        ico.insert(ico.end(), entries[i], entries[i] + 4);
        const unsigned char rest[] = {1, 0, 32, 0, 4, 0, 0, 0, static_cast<unsigned char>(offset), 0, 0, 0};
        ico.insert(ico.end(), rest, rest + 12);
    }
    // Each 4-byte image begins with its own letter, so the chosen bytes show which entry won.
    for (int i = 0; i < 3; ++i) ico.insert(ico.end(), {static_cast<unsigned char>('a' + i), 0, 0, 0});

    // For 16 px, the 16-colour 16-px entry wins with image 'b'; for 32 px, the choice falls back
    // to the last entry.
    auto chosen = chooseIconImage(ico, 16);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->size, (Size{16, 16}));
    EXPECT_EQ(chosen->bytes[0], 'b');
    chosen = chooseIconImage(ico, 32);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->size, (Size{48, 48})) << "32 px has too few colours: the last entry";

    // Byte 6 + 2*16 + 12 = 50 is the low byte of the third entry's offset, and 250 lies past the
    // 66-byte file.
    ico[6 + 2 * 16 + 12] = 250;  // the last entry now points past the end
    EXPECT_FALSE(chooseIconImage(ico, 32));
    // Ten bytes hold the header but no whole 16-byte entry, so nothing is chosen.
    EXPECT_FALSE(chooseIconImage(std::span(ico).first(10), 16));
}

}  // namespace
}  // namespace inkmoss
