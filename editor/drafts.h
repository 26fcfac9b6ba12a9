#pragma once
#include <optional>
#include <string_view>

#include "app/types.h"

namespace inkmoss {

class Backend;
class Control;
class Window;

// The note kept as a draft beside the settings while it is changed, so that
// a crash, a kill or the end of the session costs no writing, and offered
// back after the next unlock. Of the programs started from one folder, only
// the one that claimed the draft writes, moves or removes it.
//
// What it remembers is not a control's: whether this run owns the draft,
// whether a draft of this run may be on disk, and whether its failure has
// been reported, which happens once per run.
class Drafts {
public:
    Drafts(Window& window, Control& note);

    // Claims the draft for this run. The text of a draft that an earlier run
    // left behind, when there is one to offer.
    std::optional<Text> claim();
    // Writes the changed note as the draft, in the background.
    void keep();
    // The same, returning once the draft is on disk.
    void keepNow();
    // The note was saved: its draft goes.
    void drop();
    // The user let the note go on purpose: its draft, brought up to date,
    // becomes 草稿.old, replacing an older one, so a mistaken answer can
    // still be undone by hand.
    void letGo();

private:
    Backend& backend() const;
    Text path(std::string_view tail) const;
    void report();

    Window& window_;
    Control& note_;
    bool owned_ = false;
    bool onDisk_ = false;
    bool reported_ = false;
};

}  // namespace inkmoss
