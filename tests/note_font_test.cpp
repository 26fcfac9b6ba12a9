// The "T" command: the font dialog's start and memory, and the six font
// writes and the colour it leaves on the text area, shown as one font.
#include <functional>

#include "app/common_dialog.h"
#include "app/font_record.h"
#include "tests/main_fixture.h"

namespace inkmoss {
namespace {

class NoteFontTest : public MainFixture {
protected:
    Control& text() { return main().编辑框1; }
    std::vector<Look>& looks() { return static_cast<HeadlessControlPeer*>(text().peer())->looks; }
    void chooseFont(std::optional<FontChoice> answer) {
        backend->fontAnswers.push_back(std::move(answer));
        backend->click(main().超级按钮_关闭4);
    }
};

TEST_F(NoteFontTest, TheFirstDialogStartsFromTheNotesFontAndAChoiceReachesTheTextAreaAsOneFont) {
    chooseFont(FontChoice{Font{.face = "KaiTi", .height = 16, .weight = 600, .charset = 0, .italic = true,
                               .underline = true, .strikeOut = true, .points = 12},
                          0x0000FF});
    ASSERT_EQ(backend->fontDialogs.size(), 1u);
    const FontDialogRequest& first = backend->fontDialogs[0];
    EXPECT_EQ(first.flags, kCfScreenFonts | kCfEffects | kCfInitToLogFont | kCfNoVertFonts);
    EXPECT_EQ(first.font, (Font{.face = "SimSun", .height = 12, .weight = 0, .charset = 134, .points = 9}))
        << "the default GUI font the note shows: its face, 12 pixels in points, its script";
    EXPECT_EQ(first.colour, 0u);

    // The record the seven writes leave, starting from the default GUI font;
    // the script is the one chosen.
    Font expected = backend->guiFont;
    expected.charset = 0;
    expected.underline = true;
    expected.weight = 400;  // 600 is not bold: the regular weight stays
    expected.face = "KaiTi";
    expected.points = 12;
    expected.height = 16;  // 12 points at the form's 96 pixels an inch
    expected.strikeOut = true;
    expected.italic = true;
    EXPECT_EQ(text().look().font, expected);
    EXPECT_EQ(text().look().text, 0x0000FFu);
    EXPECT_EQ(text().look().back, 0xC06000u) << "the background is not the font's";

    // Nobody sees the fonts in between: the platform makes one font and
    // shows it with the colour, once, when the command has ended.
    auto* shown = static_cast<HeadlessControlPeer*>(text().peer());
    EXPECT_EQ(shown->fontApplications, 1);
    ASSERT_EQ(looks().size(), 1u);
    EXPECT_EQ(looks()[0], text().look());
    EXPECT_EQ(mainNotice(), ui::font_defined);
    EXPECT_EQ(backend->waitCursors, 1) << "the note is laid out anew";
    EXPECT_FALSE(backend->waitCursor);
}

TEST_F(NoteFontTest, EachMemberWriteStartsFromTheRecordTheLastOneLeft) {
    // Outside a command every write shows at once, so each step is seen.
    Font expected = backend->guiFont;
    const struct {
        std::function<void()> write;
        std::function<void(Font&)> change;
    } steps[] = {
        {[&] { setFontMember(text(), FontMember::Underline, 1); }, [](Font& f) { f.underline = true; }},
        {[&] { setFontMember(text(), FontMember::Bold, 1); }, [](Font& f) { f.weight = 700; }},
        {[&] { setFontName(text(), "KaiTi"); }, [](Font& f) { f.face = "KaiTi"; }},
        {[&] { setFontMember(text(), FontMember::Size, 11); }, [](Font& f) { f.points = 11, f.height = 15; }},
        {[&] { setFontMember(text(), FontMember::StrikeOut, 1); }, [](Font& f) { f.strikeOut = true; }},
        {[&] { setFontMember(text(), FontMember::Italic, 1); }, [](Font& f) { f.italic = true; }},
        {[&] { setFontMember(text(), FontMember::Bold, 0); }, [](Font& f) { f.weight = 0; }},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].write();
        steps[i].change(expected);
        ASSERT_EQ(looks().size(), i + 1);
        EXPECT_EQ(looks()[i].font, expected) << "write " << i + 1;
    }
    EXPECT_EQ(static_cast<HeadlessControlPeer*>(text().peer())->fontApplications, 7);
    EXPECT_EQ(backend->waitCursors, 0) << "no command ran";
}

TEST_F(NoteFontTest, TheDialogRemembersTheLastConfirmedChoiceAndACancelChangesNothing) {
    chooseFont(FontChoice{Font{.face = "KaiTi", .height = 21, .weight = 800, .charset = 134, .points = 16}, 0x008000});
    const Look chosen = text().look();
    EXPECT_EQ(chosen.font.weight, 700) << "heavier than bold shows as bold";
    EXPECT_EQ(chosen.font.height, 21) << "16 points";

    main().超级按钮_关闭9.fire();
    chooseFont(std::nullopt);
    EXPECT_EQ(mainNotice(), ui::font_defined) << "shown for a cancel too";
    EXPECT_EQ(text().look(), chosen);
    EXPECT_EQ(looks().size(), 1u);

    chooseFont(std::nullopt);
    ASSERT_EQ(backend->fontDialogs.size(), 3u);
    for (std::size_t i : {1u, 2u}) {
        const FontDialogRequest& again = backend->fontDialogs[i];
        EXPECT_EQ(again.font, (Font{.face = "KaiTi", .height = 21, .weight = 700, .charset = 134, .points = 16}));
        EXPECT_EQ(again.colour, 0x008000u);
    }
}

TEST_F(NoteFontTest, ConfirmingTheDialogUnchangedLeavesTheNoteAsItWas) {
    setFontName(text(), "Consolas");
    setFontMember(text(), FontMember::Size, 14);
    setFontMember(text(), FontMember::Italic, 1);
    setFontMember(text(), FontMember::Charset, 0);
    Look look = text().look();
    look.text = 0x336699;
    text().setLook(look);
    const Look before = text().look();

    chooseFont(std::nullopt);
    const FontDialogRequest shown = backend->fontDialogs.back();
    EXPECT_EQ(shown.font, (Font{.face = "Consolas", .height = 19, .weight = 0, .charset = 0, .italic = true, .points = 14}));
    EXPECT_EQ(shown.colour, 0x336699u) << "the note's own colour";
    chooseFont(FontChoice{shown.font, shown.colour});
    EXPECT_EQ(text().look(), before);
}

TEST_F(NoteFontTest, TheScriptChosenStaysWithTheFace) {
    // A Latin face with the Western script: the system must not be asked
    // for it in Chinese, or it draws a Chinese face instead.
    for (const int script : {0, 134, 161}) {
        chooseFont(FontChoice{Font{.face = "Courier New", .height = 16, .weight = 400, .charset = script, .points = 12}, 0});
        EXPECT_EQ(text().look().font.charset, script);
        EXPECT_EQ(main().通用对话框1.dialog().charset, script);
    }
}

TEST_F(NoteFontTest, OnlyWeightsFromSevenHundredUpAreBold) {
    // Not bold keeps the regular weight the note had, and leaves bold for
    // the default weight.
    for (const auto& [chosen, shown] : {std::pair{400, 400}, {600, 400}, {700, 700}, {800, 700}, {900, 700}, {600, 0}}) {
        chooseFont(FontChoice{Font{.face = "KaiTi", .height = 16, .weight = chosen}, 0});
        EXPECT_EQ(main().通用对话框1.dialog().bold, shown == 700) << chosen;
        EXPECT_EQ(text().look().font.weight, shown) << chosen;
    }
}

TEST_F(NoteFontTest, SizesTravelInPointsBetweenTheDialogAndTheTextArea) {
    // The platform turns the dialog's pixels into points at its window's
    // resolution; the core keeps the points and shows them at the form's.
    chooseFont(FontChoice{Font{.face = "KaiTi", .height = 14, .weight = 400, .points = 8}, 0});
    EXPECT_EQ(main().通用对话框1.dialog().fontSize, 8);
    EXPECT_EQ(text().look().font.points, 8);
    EXPECT_EQ(text().look().font.height, 11);
    chooseFont(FontChoice{Font{.face = "KaiTi", .weight = 400}, 0});
    EXPECT_EQ(main().通用对话框1.dialog().fontSize, 0) << "no size given";
    EXPECT_EQ(text().look().font.height, 0) << "the face's default size";
    chooseFont(std::nullopt);
    EXPECT_EQ(backend->fontDialogs.back().font.points, 0);
    EXPECT_EQ(backend->fontDialogs.back().font.height, 0);
}

TEST_F(NoteFontTest, NameAngleAndSizeWritesKeepToTheirRanges) {
    const std::string face31(31, 'f');
    const struct {
        std::string name;
        std::string_view face;
    } names[] = {{"", fallbackFace()}, {face31, face31}, {face31 + "f", fallbackFace()}, {"KaiTi", "KaiTi"}};
    for (const auto& n : names) {
        setFontName(text(), n.name);
        EXPECT_EQ(text().look().font.face.view(), n.face) << n.name.size() << " bytes";
    }
    for (const auto& [value, angle] : {std::pair{-1, 3599}, {3600, 0}, {7201, 1}, {450, 450}}) {
        setFontMember(text(), FontMember::Angle, value);
        EXPECT_EQ(text().look().font.angle, angle) << value;
    }
    setFontMember(text(), FontMember::Size, -4);
    EXPECT_EQ(text().look().font.height, 0) << "a negative size is the face's default";
    EXPECT_EQ(text().look().font.charset, backend->guiFont.charset);
}

// A megabyte of text takes seconds to lay out in a new font; the notice
// that says the font is defined is on the screen only once it is.
TEST_F(NoteFontTest, TheNoticeOfASlowFontCommandIsSeenForItsWholeTwoSeconds) {
    for (const auto& [layoutMs, face] : {std::pair{500, "KaiTi"}, {1999, "SimHei"}, {5000, "FangSong"}}) {
        backend->fontLayoutMs = layoutMs;
        const std::int64_t pressed = backend->now();
        chooseFont(FontChoice{Font{.face = FaceName(face), .height = 16, .weight = 400}, 0});
        ASSERT_EQ(backend->now(), pressed + layoutMs) << "the layout took its time";
        backend->advance(1999);
        EXPECT_EQ(mainNotice(), ui::font_defined) << layoutMs;
        backend->advance(1);
        EXPECT_EQ(mainNotice(), std::nullopt) << layoutMs;
    }
}

TEST(FaceName, ALongNameIsCutWhereACharacterBegins) {
    const std::string 宋 = "\xCB\xCE", smile = "\x94\x39\xFC\x36";
    const std::pair<std::string, std::size_t> cases[] = {
        {std::string(31, 'a'), 31},
        {std::string(40, 'a'), 31},
        {[&] { std::string name; for (int i = 0; i < 16; ++i) name += 宋; return name; }(), 30},
        {"a" + [&] { std::string name; for (int i = 0; i < 15; ++i) name += 宋; return name; }(), 31},
        {std::string(28, 'a') + smile, 28},
        {std::string(27, 'a') + smile, 31},
    };
    for (const auto& [name, kept] : cases) EXPECT_EQ(FaceName(name).view(), name.substr(0, kept)) << name.size();
}

TEST_F(NoteFontTest, AnEmptyFaceNameFallsBackAndTheFontSurvivesOpenAndClear) {
    chooseFont(FontChoice{Font{.height = 16, .weight = 400, .points = 12}, 0x123456});
    EXPECT_EQ(text().look().font.face.view(), fallbackFace());
    backend->click(main().超级按钮_关闭3);
    putFile("\\n.txt", "x");
    backend->fileAnswers.push_back(dir.string() + "\\n.txt");
    backend->click(main().超级按钮_关闭2);
    EXPECT_EQ(text().look().text, 0x123456u);
    EXPECT_EQ(text().look().font.face.view(), fallbackFace());
}

}  // namespace
}  // namespace inkmoss
