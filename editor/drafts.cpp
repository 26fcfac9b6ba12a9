#include "editor/drafts.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/backend.h"
#include "app/control.h"
#include "app/files.h"
#include "app/program.h"
#include "app/ui_texts.h"
#include "app/window.h"
#include "vault/vault.h"

namespace inkmoss {

Drafts::Drafts(Window& window, Control& note, Vault& vault, std::function<void()> retry)
    : window_(window), note_(note), vault_(vault), retry_(std::move(retry)) {}

Backend& Drafts::backend() const { return window_.program().backend(); }

Text Drafts::path(std::string_view tail) const { return window_.program().runDirectory() + Text(tail); }

std::optional<Text> Drafts::claim() {
    // A second copy of the program leaves the first one's draft alone.
    if (!backend().claim(path(ui::draft_file))) return std::nullopt;
    const FileRead read = backend().readFile(path(ui::draft_file));
    if (read.state == FileRead::State::Missing) return claimPlain();
    // What the program cannot read it must not replace: it may be the only
    // copy of someone's evening.
    if (read.state == FileRead::State::Unreadable) {
        sealPlainAside();
        return std::nullopt;
    }
    std::optional<Text> text = read.bytes.empty() ? std::nullopt : open(read.bytes);
    // One that does not open, or is empty, is kept under a name of its own,
    // and this run's drafts go on beside it: from an earlier version's plain
    // draft, when one is left.
    if (!text) {
        owned_ = setAsideUnopened();
        if (owned_) return claimPlain();
        sealPlainAside();
        return std::nullopt;
    }
    owned_ = true;
    onDisk_ = true;
    if (text->empty()) return claimPlain();
    sealPlainAside();
    return text;
}

std::optional<Text> Drafts::reread() {
    if (!owned_ || !onDisk_) return std::nullopt;
    const FileRead read = backend().readFile(path(ui::draft_file));
    if (!read.ok() || read.bytes.empty()) return std::nullopt;
    return open(read.bytes);
}

std::optional<Text> Drafts::open(std::string_view bytes) {
    Vault::Opened opened = vault_.open(bytes);
    if (opened.outcome == Vault::Opened::Outcome::OtherPassword) {
        std::optional<Text> password = window_.askPassword(ui::note_password, ui::info_caption);
        if (!password) return std::nullopt;
        window_.program().showWaitCursor();
        opened = vault_.open(bytes, *password);
        vault_.crypto().wipe(*password);
    }
    if (opened.outcome != Vault::Opened::Outcome::Text) {
        window_.showNotice(ui::wrong_or_damaged);
        return std::nullopt;
    }
    // The text area's own bytes, as the last run wrote them: nothing to decode.
    return std::move(opened.text);
}

std::optional<Text> Drafts::claimPlain() {
    const FileRead plain = backend().readFile(path(ui::plain_draft_file));
    owned_ = true;
    if (!plain.ok()) return std::nullopt;
    // An empty one holds nothing to lose.
    if (plain.bytes.empty()) {
        backend().removeFile(path(ui::plain_draft_file));
        return std::nullopt;
    }
    // Encrypted before it is offered; the plain copy goes once the sealed
    // one reads back, and stays while it is the only one.
    const std::optional<std::string> sealed = vault_.seal(plain.bytes);
    if (sealed && replaceFile(backend(), path(ui::draft_file), *sealed)) {
        onDisk_ = true;
        if (readsBack(path(ui::draft_file), plain.bytes)) backend().removeFile(path(ui::plain_draft_file));
    }
    return plain.bytes;
}

void Drafts::sealPlainAside() {
    FileRead plain = backend().readFile(path(ui::plain_draft_file));
    if (!plain.ok()) return;
    if (!plain.bytes.empty()) {
        const Text aside = freeName(ui::draft_plain_aside_file);
        const std::optional<std::string> sealed = vault_.seal(plain.bytes);
        const bool kept = !aside.empty() && sealed && replaceFile(backend(), aside, *sealed) && readsBack(aside, plain.bytes);
        vault_.crypto().wipe(plain.bytes);
        if (!kept) return;
    }
    backend().removeFile(path(ui::plain_draft_file));
}

bool Drafts::readsBack(const Text& file, std::string_view bytes) {
    const FileRead back = backend().readFile(file);
    if (!back.ok()) return false;
    Vault::Opened opened = vault_.open(back.bytes);
    const bool same = opened.outcome == Vault::Opened::Outcome::Text && opened.text == bytes;
    vault_.crypto().wipe(opened.text);
    return same;
}

Text Drafts::freeName(std::string_view tail) const {
    // Never over an earlier one: each may be the only copy of something.
    const Text first = path(tail);
    Text name = first;
    for (int number = 2; backend().fileExists(name) && number < 1000; ++number)
        name = Text(first).insert(first.size() - 4, "." + std::to_string(number));
    return backend().fileExists(name) ? Text() : name;
}

bool Drafts::setAsideUnopened() {
    const Text aside = freeName(ui::draft_bad_file);
    return !aside.empty() && backend().moveOver(path(ui::draft_file), aside);
}

void Drafts::keep() {
    if (!note_.modified()) return;
    if (!owned_) {
        report();
        return;
    }
    backend().makeDirectory(path(ui::settings_folder));
    onDisk_ = true;
    backend().writeInBackground(
        path(ui::draft_file), note_, window_,
        [this](bool written) {
            if (written) return;
            report();
            if (retry_) retry_();
        },
        vault_.sealer());
}

void Drafts::keepNow() {
    keep();
    backend().finishBackgroundWrites();
}

bool Drafts::keepSealed(std::string_view sealed) {
    if (!owned_) {
        report();
        return false;
    }
    backend().finishBackgroundWrites();
    backend().makeDirectory(path(ui::settings_folder));
    if (!replaceFile(backend(), path(ui::draft_file), sealed)) {
        report();
        return false;
    }
    onDisk_ = true;
    return true;
}

void Drafts::drop() {
    if (!owned_ || !onDisk_) return;
    // A write still under way would bring the draft back after its removal.
    backend().finishBackgroundWrites();
    backend().removeFile(path(ui::draft_file));
    onDisk_ = false;
}

bool Drafts::bringUpToDate() {
    if (!owned_) return false;
    // An emptied note sets nothing aside: the older 草稿.old may hold words.
    if (note_.modified() && note_.text().empty()) {
        drop();
        return false;
    }
    keepNow();
    return onDisk_;
}

void Drafts::setAside() {
    if (onDisk_) backend().moveOver(path(ui::draft_file), path(ui::draft_old_file));
    onDisk_ = false;
}

void Drafts::letGo() {
    if (bringUpToDate()) setAside();
}

bool Drafts::isOwnFile(const Text& target) const {
    const std::size_t cut = target.find_last_of('\\');
    const Text folder = cut == Text::npos ? Text() : target.substr(0, cut);
    const std::string_view name = cut == Text::npos ? std::string_view(target) : std::string_view(target).substr(cut + 1);
    // Names compare as Windows compares them: without regard to the case of
    // single-byte letters; the folder by what it is, not how it is spelled.
    const auto sameName = [](std::string_view a, std::string_view b) {
        return std::ranges::equal(a, b, [](char x, char y) {
            const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
            return lower(x) == lower(y);
        });
    };
    const bool inSettings = backend().sameFile(folder, path(ui::settings_folder));
    for (const std::string_view tail : {ui::draft_file, ui::draft_old_file, ui::plain_draft_file}) {
        const Text own = path(tail);
        for (const Text& each : {own, temporaryFor(own), own + ".lock"}) {
            const std::string_view ownName = std::string_view(each).substr(each.find_last_of('\\') + 1);
            if ((inSettings && sameName(name, ownName)) || backend().sameFile(target, each)) return true;
        }
    }
    return false;
}

void Drafts::report() {
    if (reported_) return;
    reported_ = true;
    window_.showNotice(ui::draft_failed);
}

}  // namespace inkmoss
