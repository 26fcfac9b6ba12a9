#include "editor/drafts.h"

#include "app/backend.h"
#include "app/control.h"
#include "app/program.h"
#include "app/ui_texts.h"
#include "app/window.h"

namespace inkmoss {

Drafts::Drafts(Window& window, Control& note) : window_(window), note_(note) {}

Backend& Drafts::backend() const { return window_.program().backend(); }

Text Drafts::path(std::string_view tail) const { return window_.program().runDirectory() + Text(tail); }

std::optional<Text> Drafts::claim() {
    // A second copy of the program leaves the first one's draft alone.
    if (!backend().claim(path(ui::draft_file))) return std::nullopt;
    const FileRead read = backend().readFile(path(ui::draft_file));
    // What the program cannot read it must not replace: it may be the only
    // copy of someone's evening.
    if (read.state == FileRead::State::Unreadable) return std::nullopt;
    owned_ = true;
    if (!read.ok()) return std::nullopt;
    onDisk_ = true;
    // The text area's own bytes, as the last run wrote them: nothing to decode.
    if (read.bytes.empty()) return std::nullopt;
    return read.bytes;
}

void Drafts::keep() {
    if (!note_.modified()) return;
    if (!owned_) {
        report();
        return;
    }
    backend().makeDirectory(path(ui::settings_folder));
    onDisk_ = true;
    backend().writeInBackground(path(ui::draft_file), note_, window_, [this](bool written) {
        if (!written) report();
    });
}

void Drafts::keepNow() {
    keep();
    backend().finishBackgroundWrites();
}

void Drafts::drop() {
    if (!owned_ || !onDisk_) return;
    // A write still under way would bring the draft back after its removal.
    backend().finishBackgroundWrites();
    backend().removeFile(path(ui::draft_file));
    onDisk_ = false;
}

void Drafts::letGo() {
    if (!owned_) return;
    // An emptied note sets nothing aside: the older 草稿.old may hold words.
    if (note_.modified() && note_.text().empty()) {
        drop();
        return;
    }
    keepNow();
    if (onDisk_) backend().moveOver(path(ui::draft_file), path(ui::draft_old_file));
    onDisk_ = false;
}

void Drafts::report() {
    if (reported_) return;
    reported_ = true;
    window_.showNotice(ui::draft_failed);
}

}  // namespace inkmoss
