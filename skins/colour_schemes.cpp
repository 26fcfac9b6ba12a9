/*
 * Holds three fixed colour schemes as tables of rows, where each row names some targets and the
 * paints they all receive. writesOf unrolls a scheme into a flat, ordered list of single writes.
 * apply walks that list against a window: the face target sets the window's own background, and
 * any other target has one Look slot of the named control changed. Because the writes run in table
 * order, a later write to the same slot replaces an earlier one.
 */
#include "skins/colour_schemes.h"

namespace inkmoss::schemes {

namespace {

// A null name stands for the window's face. apply compares each target with it as a pointer before
// any lookup, so this target never reaches window.control.
constexpr Target kFace = nullptr;

constexpr Slot kBack = &Look::back;
constexpr Slot kHotBack = &Look::hotBack;
constexpr Slot kFocusBack = &Look::focusBack;
constexpr Slot kText = &Look::text;
constexpr Slot kFocusText = &Look::focusText;

// The tool column in the order of the buttons' numbers, not of their places.
const std::vector<Target> kTools{"超级按钮_关闭2", "超级按钮_关闭3", "超级按钮_关闭4", "超级按钮_关闭5",
                                 "超级按钮_关闭6", "超级按钮_关闭7", "超级按钮_关闭8"};

// kTools without "超级按钮_关闭2". 护眼绿 uses it so the first tool button's focus text can be set in rows
// of its own.
const std::vector<Target> kToolsButTheFirst(kTools.begin() + 1, kTools.end());

}  // namespace

// 27 writes.
const Scheme& 默认蓝() {
    static const Scheme scheme{
        {{"编辑框1"}, {{kBack, 0xC06000}}},
        {{kFace}, {{kBack, 0xFF8800}}},
        {kTools, {{kBack, 0xC06000}, {kHotBack, 0xFF8800}, {kFocusBack, 0xFF8800}}},
        {{"超级按钮_关闭"}, {{kBack, 0xFF8800}, {kFocusBack, 0xFF8800}}},
        {{"超级按钮_关闭1"}, {{kBack, 0xFF8800}, {kFocusBack, 0xFF8800}}},
    };
    return scheme;
}

// 38 writes.
const Scheme& 炫酷黑() {
    static const Scheme scheme{
        {{"编辑框1"}, {{kBack, 0x000000}}},
        {{kFace}, {{kBack, 0x606060}}},
        {kTools, {{kBack, 0x000000}, {kHotBack, 0x606060}, {kFocusBack, 0x606060}}},
        {{"超级按钮_关闭"}, {{kBack, 0x606060}, {kFocusBack, 0x606060}}},
        {{"超级按钮_关闭1"}, {{kBack, 0x606060}, {kFocusBack, 0x606060}}},
        {kTools, {{kFocusText, 0x000000}}},
        {{"超级按钮_关闭1"}, {{kText, 0x000000}, {kFocusText, 0x000000}}},
        {{"超级按钮_关闭"}, {{kText, 0x000000}, {kFocusText, 0x000000}}},
    };
    return scheme;
}

// 39 writes; the first tool button's focus text is written twice and keeps
// the later colour.
const Scheme& 护眼绿() {
    static const Scheme scheme{
        {{"编辑框1"}, {{kBack, 0x008000}}},
        {{kFace}, {{kBack, 0x00FF00}}},
        {kTools, {{kBack, 0x008000}, {kHotBack, 0x00FF00}, {kFocusBack, 0x00FF00}}},
        {{"超级按钮_关闭"}, {{kBack, 0x00FF00}, {kFocusBack, 0x00FF00}}},
        {{"超级按钮_关闭1"}, {{kBack, 0x00FF00}, {kFocusBack, 0x00FF00}}},
        {{"超级按钮_关闭2"}, {{kFocusText, 0x00FF00}}},
        {kToolsButTheFirst, {{kFocusText, 0x008000}}},
        {{"超级按钮_关闭1"}, {{kText, 0x008000}, {kFocusText, 0x008000}}},
        {{"超级按钮_关闭"}, {{kText, 0x008000}, {kFocusText, 0x008000}}},
        {{"超级按钮_关闭2"}, {{kFocusText, 0x606060}}},
    };
    return scheme;
}

// The loops nest scheme row, then target, then paint. In 默认蓝, for example, the kTools row has 7
// targets and 3 paints and yields 21 writes, the first three all going to "超级按钮_关闭2".
std::vector<Write> writesOf(const Scheme& scheme) {
    std::vector<Write> writes;
    for (const Row& row : scheme)
        for (const Target target : row.targets)
            for (const Paint& paint : row.paints) writes.push_back({target, paint.slot, paint.colour});
    return writes;
}

void apply(const Scheme& scheme, Window& window) {
    // Closed by Esc while the skin window stayed open: a colour click is no
    // reason to end the program.
    if (!window.loaded()) return;
    for (const Write& write : writesOf(scheme)) {
        if (write.target == kFace) {
            window.setBack(write.colour);
            continue;
        }
        // Copying the whole Look, changing one member through the pointer-to-member and writing it
        // back keeps the control's other colours as they were.
        Control& control = window.control(write.target);
        Look look = control.look();
        look.*write.slot = write.colour;
        control.setLook(look);
    }
}

}  // namespace inkmoss::schemes
