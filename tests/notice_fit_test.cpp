// A notice says texts its form was never drawn for: it widens about its
// centre to each one, within its window, and lowers its font only when the
// window's width is not enough. The next short notice has the form's size.
#include "tests/lock_fixture.h"

namespace inkmoss {
namespace {

class NoticeFitTest : public LockFixture {
protected:
    const Control& notice() { return lock().超级按钮_关闭9; }
    int measure(const Control& control) {
        return backend->peerOf(control.owner()).textWidth(control.text(), control.look().font);
    }
    static int centre(const Rect& place) { return place.left + place.width / 2; }
};

TEST_F(NoticeFitTest, EachNoticeIsWideEnoughForItsTextAndKeepsItsCentre) {
    start();
    const Rect drawn = notice().design().place;
    const Font font = notice().design().look.font;
    ASSERT_EQ(font.height, 21);
    struct Case {
        std::string_view text;
        int width;  // the headless measure: a byte is half the font's height
    };
    // Shorter than the form first, then the two the form cut, then the form again.
    for (const Case& shown : {Case{ui::locked_by_hand, drawn.width}, Case{ui::wrong_or_damaged, 226},
                              Case{ui::loaded_up_to_zero, 331}, Case{ui::locked_by_hand, drawn.width}}) {
        lock().showNotice(shown.text);
        SCOPED_TRACE(std::string(shown.text));
        const Rect place = notice().place();
        EXPECT_EQ(place.width, shown.width);
        EXPECT_LE(measure(notice()) + 16, place.width) << "a margin on each side of the text";
        EXPECT_LE(std::abs(centre(place) - centre(drawn)), 1);
        EXPECT_EQ(place.top, drawn.top);
        EXPECT_EQ(place.height, drawn.height);
        EXPECT_EQ(notice().look().font, font);
    }
}

TEST_F(NoticeFitTest, ATextWiderThanTheWindowTakesItsWidthAndALowerFont) {
    start();
    const int window = lock().design().size.width;
    Text wide;
    for (int i = 0; i < 6; ++i) wide += ui::loaded_up_to_zero;
    lock().showNotice(wide);
    const Rect place = notice().place();
    EXPECT_EQ(place.left, 8);
    EXPECT_EQ(place.left + place.width, window - 8) << "within the window, a margin from each edge";
    EXPECT_LT(notice().look().font.height, notice().design().look.font.height);
    EXPECT_GT(notice().look().font.height, 0);
    EXPECT_LE(measure(notice()) + 16, place.width);
    EXPECT_EQ(notice().look().font.face, notice().design().look.font.face);

    lock().showNotice(ui::locked_by_hand);
    EXPECT_EQ(notice().place(), notice().design().place);
    EXPECT_EQ(notice().look().font, notice().design().look.font) << "the next notice has its font back";
}

}  // namespace
}  // namespace inkmoss
