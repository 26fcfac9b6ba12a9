// The "T" command: the font dialog's start and memory, and the six font
// writes and the colour it leaves on the text area.
#include <climits>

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

TEST(MulDiv, RoundsHalfAwayFromZeroLikeTheSystem) {
    const struct {
        int number, numerator, denominator, result;
    } cases[] = {
        {12, 96, 72, 16}, {10, 120, 72, 17}, {3, 1, 2, 2}, {-3, 1, 2, -2}, {3, -1, 2, -2},
        {3, 1, -2, -2},   {0, -5, 3, 0},     {1, 1, 0, -1}, {INT_MAX, 2, 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST_F(NoteFontTest, TheFirstDialogStartsEmptyAndAChoiceIsWrittenMemberByMember) {
    chooseFont(FontChoice{Font{.face = "KaiTi", .height = 16, .weight = 600, .charset = 0, .italic = true,
                               .underline = true, .strikeOut = true},
                          0x0000FF});
    ASSERT_EQ(backend->fontDialogs.size(), 1u);
    const FontDialogRequest& first = backend->fontDialogs[0];
    EXPECT_EQ(first.flags, kCfScreenFonts | kCfEffects | kCfInitToLogFont);
    EXPECT_EQ(first.font, (Font{.weight = 0, .charset = 0})) << "all zero: no face, size 0, regular, no effects";
    EXPECT_EQ(first.colour, 0u);

    // Underline, bold, name, size, strike-out, italic, then the colour; each
    // font made from what the write before left, starting from the default
    // GUI font, whose character set stays.
    Font expected = backend->guiFont;
    std::vector<Font> steps;
    expected.underline = true;
    steps.push_back(expected);
    expected.weight = 0;  // 600 is not bold
    steps.push_back(expected);
    expected.face = "KaiTi";
    steps.push_back(expected);
    expected.height = 16;  // 12 points at 96 pixels an inch
    steps.push_back(expected);
    expected.strikeOut = true;
    steps.push_back(expected);
    expected.italic = true;
    steps.push_back(expected);
    ASSERT_EQ(looks().size(), 7u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(looks()[i].font, steps[i]) << "write " << i + 1;
        EXPECT_EQ(looks()[i].text, 0x000000u) << "the colour comes last";
    }
    EXPECT_EQ(looks()[6].font, expected);
    EXPECT_EQ(looks()[6].text, 0x0000FFu);
    EXPECT_EQ(text().look().back, 0xC06000u) << "the background is not the font's";
    EXPECT_EQ(mainNotice(), ui::font_defined);
}

TEST_F(NoteFontTest, TheDialogRemembersTheLastConfirmedChoiceAndACancelChangesNothing) {
    chooseFont(FontChoice{Font{.face = "KaiTi", .height = 21, .weight = 800, .charset = 134}, 0x008000});
    const Look chosen = text().look();
    EXPECT_EQ(chosen.font.weight, 700) << "heavier than bold shows as bold";
    EXPECT_EQ(chosen.font.height, 21) << "16 points";

    main().超级按钮_关闭9.fire();
    chooseFont(std::nullopt);
    EXPECT_EQ(mainNotice(), ui::font_defined) << "shown for a cancel too";
    EXPECT_EQ(text().look(), chosen);
    EXPECT_EQ(looks().size(), 7u);

    chooseFont(std::nullopt);
    ASSERT_EQ(backend->fontDialogs.size(), 3u);
    for (std::size_t i : {1u, 2u}) {
        const FontDialogRequest& again = backend->fontDialogs[i];
        EXPECT_EQ(again.font, (Font{.face = "KaiTi", .height = 21, .weight = 700, .charset = 0}));
        EXPECT_EQ(again.colour, 0x008000u);
    }
}

TEST_F(NoteFontTest, OnlyWeightsFromSevenHundredUpAreBold) {
    for (const auto& [chosen, shown] : {std::pair{400, 0}, {600, 0}, {700, 700}, {800, 700}, {900, 700}}) {
        chooseFont(FontChoice{Font{.face = "KaiTi", .height = 16, .weight = chosen}, 0});
        EXPECT_EQ(main().通用对话框1.dialog().bold, shown == 700) << chosen;
        EXPECT_EQ(text().look().font.weight, shown) << chosen;
    }
}

TEST_F(NoteFontTest, SizesGoThroughPixelsAndBackWithTheSystemsRounding) {
    backend->perInch = 120;
    // 14 pixels are 8.4 points, kept as 8, which are 13.33 pixels, made 13.
    chooseFont(FontChoice{Font{.face = "KaiTi", .height = 14, .weight = 400}, 0});
    EXPECT_EQ(main().通用对话框1.dialog().fontSize, 8);
    EXPECT_EQ(text().look().font.height, 13);
    // A cell height (a positive LOGFONT height) counts by its size too.
    chooseFont(FontChoice{Font{.face = "KaiTi", .height = -30, .weight = 400}, 0});
    EXPECT_EQ(main().通用对话框1.dialog().fontSize, 18);
    EXPECT_EQ(text().look().font.height, 30);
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
    chooseFont(FontChoice{Font{.height = 16, .weight = 400}, 0x123456});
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
