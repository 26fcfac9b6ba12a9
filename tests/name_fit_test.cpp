// The program's name is longer than the form's labels were drawn for: the
// title lines widen to it, the lock window's banner lowers its font.
#include "tests/lock_fixture.h"

namespace inkmoss {
namespace {

class NameFitTest : public LockFixture {
protected:
    int measure(const Control& control) {
        return backend->peerOf(control.owner()).textWidth(control.text(), control.look().font);
    }
    // Every label but `fitted` as its window's form has it.
    void expectOthersAsDrawn(const Window& window, std::initializer_list<const Control*> fitted) {
        for (const Control* control : window.controls()) {
            const Kind kind = control->design().kind;
            if (kind != Kind::TransparentLabel && kind != Kind::Label) continue;
            if (std::find(fitted.begin(), fitted.end(), control) != fitted.end()) continue;
            EXPECT_EQ(control->place(), control->design().place) << control->design().name;
            EXPECT_EQ(control->look(), control->design().look) << control->design().name;
        }
    }
};

TEST_F(NameFitTest, TheTitleLinesWidenToTheWholeNameAtTheirFont) {
    startAndUnlock();
    // The headless measure: every byte half the default font's 12 pixels.
    const Control& lockTitle = lock().透明标签4;
    EXPECT_EQ(lockTitle.place(), (Rect{4, 8, 60, 12})) << "drawn 48 wide";
    EXPECT_EQ(lockTitle.look(), lockTitle.design().look) << "the font stays";
    expectOthersAsDrawn(lock(), {&lockTitle, &lock().透明标签1});

    backend->advance(4500);
    const Control& mainTitle = program->main().透明标签4;
    EXPECT_EQ(mainTitle.place(), (Rect{8, 8, 132, 12})) << "drawn 96 wide";
    EXPECT_EQ(measure(mainTitle), mainTitle.place().width);
    EXPECT_EQ(mainTitle.look(), mainTitle.design().look);
    expectOthersAsDrawn(program->main(), {&mainTitle});
}

TEST_F(NameFitTest, TheBannerKeepsItsPlaceAndLowersItsFontUntilTheNameFits) {
    start();
    const Control& banner = lock().透明标签1;
    EXPECT_EQ(banner.place(), (Rect{112, 66, 272, 35}));
    Font expected = banner.design().look.font;
    ASSERT_EQ(expected.height, 37);
    // 20 bytes: 370 pixels at 37, 272 at 27.2.
    expected.height = 27;
    EXPECT_EQ(banner.look().font, expected) << "the same face and weight";
    EXPECT_EQ(measure(banner), 270);
    EXPECT_EQ(banner.look().text, banner.design().look.text);
}

TEST_F(NameFitTest, TheRoomIsMeasuredInTheFontTheSystemHas) {
    backend->guiFont.height = 14;
    start();
    EXPECT_EQ(lock().透明标签4.place().width, 70) << "10 bytes at 14";
    EXPECT_EQ(lock().透明标签1.look().font.height, 27);
}

}  // namespace
}  // namespace inkmoss
