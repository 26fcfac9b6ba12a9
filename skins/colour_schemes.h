#pragma once
#include <vector>

#include "app/window.h"

namespace inkmoss::schemes {

// What a scheme writes to: the form's name of a control of the window it
// recolours, or with no name the window's own face.
using Target = const char*;

// Which of a control's colours a write changes.
using Slot = Colour Look::*;

struct Paint {
    Slot slot;
    Colour colour;
};

// Every target of the row in turn receives all of the row's paints, in
// order, before the next target gets any.
struct Row {
    std::vector<Target> targets;
    std::vector<Paint> paints;
};

using Scheme = std::vector<Row>;

const Scheme& 默认蓝();
const Scheme& 炫酷黑();
const Scheme& 护眼绿();

// One colour written to one target: a scheme unrolled into the order its
// writes are made in.
struct Write {
    Target target;
    Slot slot;
    Colour colour;
};
std::vector<Write> writesOf(const Scheme& scheme);

// Writes the scheme's colours into the window, each showing at once. A
// window that is gone takes no colours; the caller goes on.
void apply(const Scheme& scheme, Window& window);

}  // namespace inkmoss::schemes
