#pragma once
#include <span>

#include "app/control.h"
#include "app/window.h"
#include "vault/vault.h"

namespace inkmoss {

// Shows a new recovery code once: the user copies it, saves it as text or
// writes it down, ticks that it is kept, and only then goes on. The code's
// block reaches the settings at that moment, so no block is ever stored for
// a code nobody saw.
class RecoveryWindow : public Window {
public:
    explicit RecoveryWindow(Program& program);

    Control titleLine;
    Control closeNotice;  // the timed notice
    Control noticeTimer;
    Control explanation;
    Control codeLines;  // the code, in groups of five, four to a line
    Control storedBlock;  // hidden: the block the code opens
    Control copyButton;
    Control saveButton;
    Control keptBox;  // the tick: a button whose mark toggles
    Control goOnButton;
    Control saveDialog;

    // Loads the window with `recovery`, unless it already shows a code.
    void present(const Vault::Recovery& recovery);
    // Only once the code is kept: nothing else lets the user past it.
    bool mayClose() override;
    // The diary locked: the code leaves the screen unkept, its block with
    // it, and the next unlock offers a new one.
    void withdraw();

    // The code as the window shows it: groups of five apart, four groups to
    // a line, so it is read aloud and typed back in small pieces.
    static Text displayed(std::string_view code);

private:
    static std::span<const Row<RecoveryWindow>> layout();

    void copy();
    void save();
    void toggleKept();
    void goOn();
    bool ticked() const;
    // The code only as long as the window shows it.
    void forget();
};

}  // namespace inkmoss
