/*
 * Builds the skin picker window from a static table. The table holds a draggable title, a close
 * mark and three framed rows, each with a face, a name label and a "换上" button bound to a handler.
 * The constructor builds every control from that table. Each apply handler passes one scheme to
 * schemes::apply together with the window given at construction; close asks the program to destroy
 * this window.
 */
#include "skins/skin_window.h"

#include <array>

#include "app/looks.h"
#include "app/program.h"
#include "skins/colour_schemes.h"

namespace inkmoss {

using namespace looks;

namespace {

// Class name, title and a client size of 380 by 253.
const WindowDesign kDesign{"SkinWindow", ui::title_skin, {380, 253}};

constexpr Colour kSkyBlue = 0xFD9F02;

constexpr Look kRowFrame{.line = kBlack, .filled = false};

// A row's label uses the same back colour as its face, so the name sits on the face with no box of
// its own.
constexpr Look rowFace(Colour back) { return Look{.back = back}; }

constexpr Look rowName(Colour back) { return Look{.font = {{}, 16, 700}, .text = kWhite, .back = back}; }

// A row's "换上" wears its scheme's button colour.
constexpr Look applyButton(Colour back) {
    // The button's text is white on the scheme's colour in its first and third state and black on
    // kSkyBlue in its second.
    return colourButton({{}, 14, 700}, {kWhite, back}, {kBlack, kSkyBlue}, {kWhite, back});
}

using S = SkinWindow;
using K = Kind;

}  // namespace

// Rows start at 41, 113 and 185, 72 apart. Each 344 by 52 frame holds a 342 by 50 face placed at
// 1,1, which leaves the frame's line as a one-pixel border. The button spans 295 to 340, inside
// the face's 342. The close mark's 356 plus 24 ends at the window's 380 edge.
std::span<const Row<SkinWindow>> SkinWindow::layout() {
    // Stacking order: the first row lies on top; a nested control's place is
    // relative to the parent named last in its row.
    static const std::array<Row<SkinWindow>, 14> rows{{
        {&S::透明标签, {"透明标签", K::TransparentLabel, {8, 8, 48, 12}, ui::skin_caption, true, label(kBlack)}, &S::startDrag},
        // The part of the corner that shows, so the "×" stands in its middle.
        {&S::超级按钮_关闭, {"超级按钮_关闭", K::ColourButton, {356, 0, 24, 21}, ui::close_mark, true, kCloseButton}, &S::close},
        {&S::外形框1, {"外形框1", K::ShapeBox, {16, 41, 344, 52}, "", true, kRowFrame}},
        {&S::图片框1, {"图片框1", K::PictureBox, {1, 1, 342, 50}, "", true, rowFace(kWindowBack), "外形框1"}},
        {&S::标签1, {"标签1", K::Label, {31, 13, 80, 24}, ui::skin_blue, true, rowName(kWindowBack), "图片框1"}},
        {&S::超级按钮1, {"超级按钮1", K::ColourButton, {295, 9, 45, 32}, ui::skin_apply, true, applyButton(kDeepBlue), "图片框1"}, &S::applyBlue},
        {&S::外形框2, {"外形框2", K::ShapeBox, {16, 113, 344, 52}, "", true, kRowFrame}},
        {&S::图片框2, {"图片框2", K::PictureBox, {1, 1, 342, 50}, "", true, rowFace(kDarkGrey), "外形框2"}},
        {&S::标签2, {"标签2", K::Label, {31, 13, 80, 24}, ui::skin_black, true, rowName(kDarkGrey), "图片框2"}},
        {&S::超级按钮2, {"超级按钮2", K::ColourButton, {295, 9, 45, 32}, ui::skin_apply, true, applyButton(kBlack), "图片框2"}, &S::applyBlack},
        {&S::外形框3, {"外形框3", K::ShapeBox, {16, 185, 344, 52}, "", true, kRowFrame}},
        {&S::图片框3, {"图片框3", K::PictureBox, {1, 1, 342, 50}, "", true, rowFace(0x00FF00), "外形框3"}},
        {&S::标签3, {"标签3", K::Label, {31, 13, 80, 24}, ui::skin_green, true, rowName(0x00FF00), "图片框3"}},
        {&S::超级按钮3, {"超级按钮3", K::ColourButton, {295, 9, 45, 32}, ui::skin_apply, true, applyButton(0x008000), "图片框3"}, &S::applyGreen},
    }};
    return rows;
}

// target_ is a reference, so the Window it names must still exist whenever an apply handler runs;
// apply itself checks only whether that window is loaded.
SkinWindow::SkinWindow(Program& program, Window& target) : Window(program, kDesign), target_(target) {
    build(*this, layout());
}

// Pressing the bare face drags the window, just as the title label does.
void SkinWindow::onFacePressed() { startDrag(); }

void SkinWindow::close() { program().destroy(*this); }

void SkinWindow::applyBlue() { schemes::apply(schemes::默认蓝(), target_); }

void SkinWindow::applyBlack() { schemes::apply(schemes::炫酷黑(), target_); }

void SkinWindow::applyGreen() { schemes::apply(schemes::护眼绿(), target_); }

}  // namespace inkmoss
