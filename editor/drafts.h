#pragma once
#include <functional>
#include <optional>
#include <string_view>

#include "app/types.h"

namespace inkmoss {

class Backend;
class Control;
class Vault;
class Window;

// The note kept as a draft beside the settings while it is changed, so that
// a crash, a kill or the end of the session costs no writing, and offered
// back after the next unlock. The draft is always encrypted with the key of
// the unlock; nothing of it is ever plain on disk. Of the programs started
// from one folder, only the one that claimed the draft writes, moves or
// removes it.
//
// What it remembers is not a control's: whether this run owns the draft,
// whether a draft of this run may be on disk, and whether its failure has
// been reported, which happens once per run.
class Drafts {
public:
    // `retry` is told when a write failed, so the window can try again
    // later without waiting for the next keystroke: a file held open by
    // another program (a scanner, a backup) fails a write only for a while.
    Drafts(Window& window, Control& note, Vault& vault, std::function<void()> retry);

    // Claims the draft for this run. The text of a draft that an earlier run
    // left behind, when there is one to offer. A draft written under another
    // password asks for that password; one that does not open, or is empty,
    // is moved aside as 草稿.bad.rje (never over an earlier one), and this
    // run's drafts go on. One that cannot be read is left as it is, and this
    // run writes none.
    std::optional<Text> claim();
    // The claimed draft read again, for a question a lock cut short.
    std::optional<Text> reread();
    // Writes the changed note as the draft, in the background.
    void keep();
    // The same, returning once the draft is on disk.
    void keepNow();
    // Writes a note already sealed with the key as the draft, at once, once
    // no background write can land after it; whether it is on disk.
    bool keepSealed(std::string_view sealed);
    // The note was saved: its draft goes.
    void drop();
    // The user lets the note's text go on purpose. The draft is brought up
    // to date first; once the text is gone from the text area, `setAside`
    // makes it 草稿.old, replacing an older one, so a mistaken answer can
    // still be undone by hand. Whether there is a draft to set aside.
    bool bringUpToDate();
    void setAside();
    // Both at once, for a note that is let go without a replacement.
    void letGo();
    // Whether `path` names one of the draft's own files (the draft, the one
    // set aside, an earlier version's, their temporary files, the lock that
    // owns them), however it is spelled: a save there would be removed or
    // written over by the draft.
    bool isOwnFile(const Text& target) const;

private:
    Backend& backend() const;
    Text path(std::string_view tail) const;
    // The text of an encrypted draft, asking for its password if need be.
    std::optional<Text> open(std::string_view bytes);
    // A draft an earlier version left in plain text: offered, and stored
    // encrypted in its stead.
    std::optional<Text> claimPlain();
    // A plain draft beside this version's own: stored encrypted under a
    // name of its own, never over another.
    void sealPlainAside();
    // Whether `file` opens with this unlock's key to exactly `bytes`: only
    // then may the plain copy go.
    bool readsBack(const Text& file, std::string_view bytes);
    // `tail`'s path, or the first of its numbered names (".2" and on before
    // the extension) that no file holds; empty when all are taken.
    Text freeName(std::string_view tail) const;
    // Whether the draft that did not open is now under a name of its own.
    bool setAsideUnopened();
    void report();

    Window& window_;
    Control& note_;
    Vault& vault_;
    std::function<void()> retry_;
    bool owned_ = false;
    bool onDisk_ = false;
    bool reported_ = false;
};

}  // namespace inkmoss
