/*
 * Tests for the skin window opened from the main window, and for the colour schemes its three
 * buttons write onto the main window. SkinWindowTest reaches the program's one skin window through
 * the fixture's program and backend; a test clicks a button, then reads control looks, backend
 * peers and recorded writes. The colour tests restart the program for each case, so each case's
 * table starts from the form colours. Colours gathers every colour a scheme can touch into one
 * comparable value, and SchemeCase pairs a sequence of skin-window presses with the Colours
 * expected afterwards.
 */
#include <functional>
#include <vector>

#include "skins/colour_schemes.h"
#include "tests/main_fixture.h"

namespace inkmoss {
namespace {

class SkinWindowTest : public MainFixture {
protected:
    SkinWindow& skin() { return program->skin(); }
    void openSkins() { backend->click(main().超级按钮_关闭7); }
    // The seven tool buttons, 超级按钮_关闭2 to 超级按钮_关闭8; the corner buttons 超级按钮_关闭 and 超级按钮_关闭1 are
    // left out because their colours are checked apart from the tools.
    std::vector<Control*> tools() {
        MainWindow& m = main();
        return {&m.超级按钮_关闭2, &m.超级按钮_关闭3, &m.超级按钮_关闭4, &m.超级按钮_关闭5,
                &m.超级按钮_关闭6, &m.超级按钮_关闭7, &m.超级按钮_关闭8};
    }
};

TEST_F(SkinWindowTest, TheAButtonLoadsOneSkinWindowAndShowsTheNoticeEachTime) {
    openSkins();
    ASSERT_TRUE(skin().loaded());
    auto& peer = backend->peerOf(skin());
    // The window is expected centred in a 1280 by 800 area: x = (1280 - 380) / 2 = 450, y = (800 -
    // 253) / 2 = 273, since integer division drops the half.
    EXPECT_EQ(peer.place, (Rect{(1280 - 380) / 2, (800 - 253) / 2, 380, 253}));
    EXPECT_EQ(mainNotice(), Text(ui::choose_skin));

    // Minimising first lets the second click show whether the open window is restored rather than
    // a new one made; after the 2000 step the notice has cleared, so its return proves the click
    // shows it again.
    peer.minimised = true;
    backend->advance(2000);
    EXPECT_FALSE(mainNotice());
    openSkins();
    EXPECT_EQ(&backend->peerOf(skin()), &peer) << "no second skin window";
    EXPECT_FALSE(peer.minimised) << "the open one is restored";
    EXPECT_EQ(peer.shows, 1);
    EXPECT_EQ(mainNotice(), Text(ui::choose_skin));
}

TEST_F(SkinWindowTest, NestedControlsArePlacedAndShownThroughTheirParents) {
    openSkins();
    EXPECT_EQ(skin().超级按钮1.parent(), &skin().图片框1);
    EXPECT_EQ(skin().图片框1.parent(), &skin().外形框1);
    EXPECT_EQ(skin().外形框1.parent(), nullptr);
    // A control's place in the window adds the offsets along its parent chain to its own place, as
    // the expected sums spell out term by term.
    EXPECT_EQ(skin().超级按钮1.placeInWindow(), (Rect{16 + 1 + 295, 41 + 1 + 9, 45, 32}));
    EXPECT_EQ(skin().标签3.placeInWindow(), (Rect{16 + 1 + 31, 185 + 1 + 13, 80, 24}));

    // Moved past its parent's edge, a child shows only the part inside it.
    skin().超级按钮2.setPlace({320, 9, 45, 32});
    // Moved to 320 in its parent, the 45-wide button is cut at 342, so only 342 - 320 = 22 of its
    // width stays visible.
    EXPECT_EQ(skin().超级按钮2.visibleArea(), (Rect{16 + 1 + 320, 113 + 1 + 9, 342 - 320, 32}));

    skin().图片框3.setVisible(false);
    EXPECT_TRUE(skin().超级按钮3.visible());
    EXPECT_FALSE(skin().超级按钮3.shown()) << "hidden with its parent";
    EXPECT_TRUE(skin().外形框3.shown());
    // The backend refuses a click on a control that is not shown, even though its own visible flag
    // is still set.
    EXPECT_THROW(backend->click(skin().超级按钮3), std::logic_error) << "nobody can press it";
}

TEST_F(SkinWindowTest, EscAndTheCloseButtonCloseOnlyTheSkinWindowAndItMovesByFaceAndCaption) {
    openSkins();
    backend->pressFace(skin());
    backend->click(skin().透明标签);
    // One drag by the window face and one by the caption label make two.
    EXPECT_EQ(backend->peerOf(skin()).drags, 2);

    backend->click(skin().超级按钮2);
    backend->pressEscape(skin());
    EXPECT_FALSE(skin().loaded());
    EXPECT_TRUE(main().loaded());
    // 超级按钮2 set the note's background to the black table's value, and closing the skin window does
    // not undo it.
    EXPECT_EQ(main().编辑框1.look().back, 0x000000u) << "the colours written stay";

    openSkins();
    backend->click(skin().超级按钮_关闭);
    // The close button's effect is read only after pending work runs, while Esc took effect at
    // once.
    backend->runPending();
    EXPECT_FALSE(skin().loaded());
    EXPECT_TRUE(main().loaded());
    EXPECT_FALSE(backend->quitPosted);
}

// The colours a scheme touches, as the user would see them.
struct Colours {
    Colour noteBack, noteText, face;
    Colour toolBack, toolHotBack, toolFocusBack, toolText, toolHotText, toolFocusText, firstToolFocusText;
    Colour cornerBack, cornerFocusBack, cornerText, cornerFocusText, cornerHotText, minimiseHotBack, closeHotBack;
    // Defaulted equality lets one EXPECT_EQ compare all seventeen colours at once.
    bool operator==(const Colours&) const = default;
};

// gtest calls PrintTo to show a Colours on failure; every field is printed in hex so it can be
// read against the tables below.
void PrintTo(const Colours& c, std::ostream* out) {
    *out << std::hex << "{note " << c.noteBack << "/" << c.noteText << ", face " << c.face << ", tools " << c.toolBack
         << " " << c.toolHotBack << " " << c.toolFocusBack << " " << c.toolText << " " << c.toolHotText << " "
         << c.toolFocusText << " first " << c.firstToolFocusText << ", corners " << c.cornerBack << " "
         << c.cornerFocusBack << " " << c.cornerText << " " << c.cornerFocusText << " " << c.cornerHotText << " "
         << c.minimiseHotBack << " " << c.closeHotBack << "}";
}

struct SchemeCase {
    const char* what;
    std::vector<Control SkinWindow::*> presses;
    Colours expected;
};

// The columns of the colour table: form, 默认蓝, 炫酷黑 and 护眼绿, each after a
// fresh start.
constexpr Colours kForm{0xC06000, 0x000000, 0xFF8800, 0xC06000, 0xFF8800, 0xC06000, 0x606060, 0x000000,
                        0x606060, 0x606060, 0xFF8800, 0xFF8800, 0x606060, 0x606060, 0x000000, 0xC06000,
                        0x0000FF};
// Differs from kForm only in the tools' focus background.
constexpr Colours kBlue{0xC06000, 0x000000, 0xFF8800, 0xC06000, 0xFF8800, 0xFF8800, 0x606060, 0x000000,
                        0x606060, 0x606060, 0xFF8800, 0xFF8800, 0x606060, 0x606060, 0x000000, 0xC06000,
                        0x0000FF};
constexpr Colours kBlack{0x000000, 0x000000, 0x606060, 0x000000, 0x606060, 0x606060, 0x606060, 0x000000,
                         0x000000, 0x000000, 0x606060, 0x606060, 0x000000, 0x000000, 0x000000, 0xC06000,
                         0x0000FF};
constexpr Colours kGreen{0x008000, 0x000000, 0x00FF00, 0x008000, 0x00FF00, 0x00FF00, 0x606060, 0x000000,
                         0x008000, 0x606060, 0x00FF00, 0x00FF00, 0x008000, 0x008000, 0x000000, 0xC06000,
                         0x0000FF};

// Works on its own copy, so a case can alter a table without touching the shared constant.
Colours with(Colours colours, const std::function<void(Colours&)>& change) {
    change(colours);
    return colours;
}

TEST_F(SkinWindowTest, EachSchemeLeavesItsColourTable) {
    using S = SkinWindow;
    const SchemeCase cases[] = {
        {"the form", {}, kForm},
        {"默认蓝 right after start changes only the tools' focus background", {&S::超级按钮1}, kBlue},
        {"炫酷黑", {&S::超级按钮2}, kBlack},
        {"护眼绿", {&S::超级按钮3}, kGreen},
        {"炫酷黑 then 护眼绿", {&S::超级按钮2, &S::超级按钮3}, kGreen},
        {"the same scheme twice", {&S::超级按钮3, &S::超级按钮3}, kGreen},
        {"默认蓝 after 炫酷黑 keeps the black texts", {&S::超级按钮2, &S::超级按钮1},
         with(kBlue, [](Colours& c) { c.toolFocusText = c.firstToolFocusText = c.cornerText = c.cornerFocusText = 0; })},
        {"默认蓝 after 护眼绿 keeps the green texts", {&S::超级按钮3, &S::超级按钮1},
         with(kBlue, [](Colours& c) { c.toolFocusText = c.cornerText = c.cornerFocusText = 0x008000; })},
    };
    for (const SchemeCase& c : cases) {
        restart();
        // restart alone does not start the program again; SetUp brings the fixture back to a fresh
        // main window before each case.
        SetUp();
        openSkins();
        for (auto press : c.presses) backend->click(skin().*press);
        MainWindow& m = main();
        const Look& tool = m.超级按钮_关闭3.look();
        const Look& minimise = m.超级按钮_关闭1.look();
        const Look& close = m.超级按钮_关闭.look();
        // Filled in the same field order as Colours, so each getter lands in its matching slot.
        const Colours seen{
            m.编辑框1.look().back, m.编辑框1.look().text, m.back(), tool.back, tool.hotBack, tool.focusBack,
            tool.text, tool.hotText, tool.focusText, m.超级按钮_关闭2.look().focusText, close.back, close.focusBack,
            close.text, close.focusText, close.hotText, minimise.hotBack, close.hotBack,
        };
        EXPECT_EQ(seen, c.expected) << c.what;
        EXPECT_EQ(backend->peerOf(m).back, m.back()) << c.what << ": the face shows the colour";
        // The minimise and close buttons must agree on every slot here; only their hot backgrounds
        // may differ.
        for (auto slot : {&Look::back, &Look::focusBack, &Look::text, &Look::focusText, &Look::hotText})
            EXPECT_EQ(minimise.*slot, close.*slot) << c.what << ": the two corner buttons alike";
        for (Control* other : tools()) {
            Look expected = tool;
            // Only 超级按钮_关闭2 may have its own focus text colour, and fonts are left out of the
            // comparison, so every other slot must equal 超级按钮_关闭3's.
            if (other == &m.超级按钮_关闭2) expected.focusText = c.expected.firstToolFocusText;
            expected.font = other->look().font;
            EXPECT_EQ(other->look(), expected) << c.what << ": " << other->design().name << " like the others";
        }
    }
}

TEST_F(SkinWindowTest, SchemesWriteInTheirOrderAndRedrawEachControlOnce) {
    const std::vector<std::string> tools{"超级按钮_关闭2", "超级按钮_关闭3", "超级按钮_关闭4", "超级按钮_关闭5",
                                         "超级按钮_关闭6", "超级按钮_关闭7", "超级按钮_关闭8"};
    auto times = [](const std::vector<std::string>& names, int n) {
        std::vector<std::string> out;
        for (const auto& name : names)
            for (int i = 0; i < n; ++i) out.push_back(name);
        return out;
    };
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    // Shared by all three schemes: the note and the window once each, each tool three times, then
    // the close and minimise buttons twice each, giving 2 + 21 + 2 + 2 = 27 writes.
    const auto common = join({{"编辑框1", "MainWindow"}, times(tools, 3), times({"超级按钮_关闭"}, 2), times({"超级按钮_关闭1"}, 2)});
    // The dark scheme adds one text write per tool and two for each corner button: 11 more, 38 in
    // all.
    const auto blackTexts = join({tools, times({"超级按钮_关闭1"}, 2), times({"超级按钮_关闭"}, 2)});
    // The green scheme adds one further write to the first tool, 39 in all, which matches the
    // counts checked at the end.
    const auto greenTexts = join({blackTexts, {"超级按钮_关闭2"}});
    // The eleven controls a scheme recolours, each redrawn once no matter how many writes it got.
    const auto redrawn = join({{"编辑框1", "MainWindow"}, tools, {"超级按钮_关闭", "超级按钮_关闭1"}});
    struct OrderCase {
        Control SkinWindow::*press;
        const schemes::Scheme& scheme;
        std::vector<std::string> order;
    };
    const OrderCase cases[] = {
        {&SkinWindow::超级按钮1, schemes::默认蓝(), common},
        {&SkinWindow::超级按钮2, schemes::炫酷黑(), join({common, blackTexts})},
        {&SkinWindow::超级按钮3, schemes::护眼绿(), join({common, greenTexts})},
    };
    openSkins();
    for (const OrderCase& c : cases) {
        std::vector<std::string> order;
        for (const schemes::Write& write : schemes::writesOf(c.scheme))
            order.push_back(write.target ? write.target : main().design().name);
        EXPECT_EQ(order, c.order);

        // The screen gets each control's last colours once, when the click
        // has been handled, in the order of the first writes.
        backend->writes.clear();
        backend->click(skin().*c.press);
        std::vector<std::string> redraws;
        for (const auto& write : backend->writes) {
            EXPECT_EQ(write.what, Change::Look) << "a scheme writes only colours";
            redraws.push_back(write.name);
        }
        EXPECT_EQ(redraws, redrawn);
    }
    EXPECT_EQ(schemes::writesOf(schemes::默认蓝()).size(), 27u);
    EXPECT_EQ(schemes::writesOf(schemes::炫酷黑()).size(), 38u);
    EXPECT_EQ(schemes::writesOf(schemes::护眼绿()).size(), 39u);
}

TEST_F(SkinWindowTest, TheNoteKeepsItsFontAndTextColourThroughASchemeAndNothingElseChanges) {
    Look note = main().编辑框1.look();
    // A font and text colour no scheme writes, so the test can see whether the scheme leaves them
    // alone.
    note.font = Font{.face = "KaiTi", .height = 29, .weight = 700, .italic = true};
    note.text = 0x0000FF;
    main().编辑框1.setLook(note);
    const Look notice = main().超级按钮_关闭9.look();
    const Look banner = main().透明标签3.look();
    openSkins();
    backend->click(skin().超级按钮2);
    EXPECT_EQ(main().编辑框1.look().font, note.font);
    EXPECT_EQ(main().编辑框1.look().text, 0x0000FFu);
    EXPECT_EQ(main().超级按钮_关闭9.look(), notice);
    EXPECT_EQ(main().透明标签3.look(), banner);
    // The skin window's own picture box keeps its colour, so the scheme was applied to the main
    // window only.
    EXPECT_EQ(skin().图片框2.look().back, 0x606060u) << "no other window is recoloured";
}

TEST_F(SkinWindowTest, ASchemeAfterTheMainWindowWasClosedDoesNothingAndTheSkinWindowStaysUsable) {
    openSkins();
    backend->pressEscape(main());
    ASSERT_FALSE(main().loaded());
    // The open skin window keeps the program running after the main window closes.
    ASSERT_FALSE(backend->quitPosted);
    for (Control* button : {&skin().超级按钮1, &skin().超级按钮2, &skin().超级按钮3})
        EXPECT_NO_THROW(backend->click(*button)) << button->design().name;
    EXPECT_TRUE(backend->boxes.empty()) << "no fatal error";
    EXPECT_TRUE(skin().loaded());
    backend->click(skin().超级按钮_关闭);
    backend->runPending();
    EXPECT_TRUE(backend->quitPosted) << "the last window gone ends the program";
}

TEST_F(SkinWindowTest, ANewRunShowsTheFormColours) {
    openSkins();
    backend->click(skin().超级按钮3);
    restart();
    SetUp();
    // The colours chosen before the restart are not kept: the face and note background are kForm's
    // again.
    EXPECT_EQ(main().back(), 0xFF8800u);
    EXPECT_EQ(main().编辑框1.look().back, 0xC06000u);
}

}  // namespace
}  // namespace inkmoss
