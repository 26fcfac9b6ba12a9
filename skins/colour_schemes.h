#pragma once
#include <vector>

#include "editor/main_window.h"

namespace inkmoss::schemes {

// What a scheme writes to: a control of the main window, or with no control
// the main window's own face.
using Target = Control MainWindow::*;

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

// Writes the scheme's colours into the main window, each showing at once.
// A main window that is gone takes no colours; the caller goes on.
void apply(const Scheme& scheme, MainWindow& main);

}  // namespace inkmoss::schemes
