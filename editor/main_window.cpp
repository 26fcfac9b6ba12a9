#include "editor/main_window.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/backend.h"
#include "app/common_dialog.h"
#include "app/deployment.h"
#include "app/font_record.h"
#include "app/looks.h"
#include "app/program.h"
#include "documents/diary_folder.h"
#include "documents/disk_state.h"
#include "documents/note_names.h"
#include "documents/note_documents.h"
#include "documents/note_names.h"
#include "app/dates.h"
#include "app/settings.h"

namespace inkmoss {

using namespace looks;

namespace {

const WindowDesign kDesign{"MainWindow", ui::title_main, {750, 457}};

// The draft follows the note this long after the last change, and at least
// this often while changes go on.
constexpr int kDraftQuietMs = 2000;
constexpr int kDraftLongestMs = 30000;
// How often the window looks whether the user has gone away.
constexpr int kAwayCheckMs = 15000;

constexpr Look kTool(int height) {
    return colourButton({ui::face_yahei, height, 400}, {kDarkGrey, kDeepBlue}, {kBlack, kWindowBack}, {kDarkGrey, kDeepBlue});
}

// "-" and "×" at the top right; they differ only in their hot background.
constexpr Look kCorner(Colour hotBack) {
    return colourButton({ui::face_yahei, 24, 400}, {kDarkGrey, kWindowBack}, {kBlack, hotBack}, {kDarkGrey, kWindowBack});
}

constexpr Look kBottomText = label(kWhite, {{}, 16, 700, 134});
constexpr bool kLink = true;
constexpr Look kNote{.text = kBlack, .back = kDeepBlue, .multiline = true};
constexpr Look kHidden{};

using M = MainWindow;
using K = Kind;

}  // namespace

std::span<const Row<MainWindow>> MainWindow::layout() {
    // Stacking order: the first row lies on top.
    static const std::array<Row<MainWindow>, 28> rows{{
        {&M::todayLabel, {"todayLabel", K::TransparentLabel, {584, 439, 30, 14}, ui::main_today, true, kBottomText}, &M::openToday},
        {&M::pastLine, {"pastLine", K::TransparentLabel, {120, 439, 456, 14}, "", false, kBottomText, nullptr, Fit::None, kLink}, &M::openPastYears},
        {&M::pastTimer, {"pastTimer", K::Timer, {}, "", false, {}}, &M::lookAtPastYears},
        {&M::透明标签6, {"透明标签6", K::TransparentLabel, {620, 439, 52, 14}, ui::main_journal, true, kBottomText}, &M::openJournal},
        {&M::透明标签5, {"透明标签5", K::TransparentLabel, {2, 438, 112, 14}, ui::main_version, true, kBottomText}},
        {&M::透明标签3, {"透明标签3", K::TransparentLabel, {191, 16, 400, 35}, ui::main_banner, true, label(kWhite, {ui::face_yahei, 37, 400})}, &M::startDrag},
        {&M::透明标签2, {"透明标签2", K::TransparentLabel, {680, 439, 72, 14}, ui::main_about, true, kBottomText, nullptr, Fit::None, kLink}, &M::openAbout},
        {&M::透明标签1, {"透明标签1", K::TransparentLabel, {714, 418, 38, 14}, ui::main_promote, true, kBottomText, nullptr, Fit::None, kLink}, &M::openPromotion},
        {&M::时钟1, {"时钟1", K::Timer, {}, "", false, {}}, &M::hideNotice},
        {&M::时钟2, {"时钟2", K::Timer, {}, "", false, {}}, &M::keepDraft},
        {&M::时钟3, {"时钟3", K::Timer, {}, "", false, {}}, &M::keepDraft},
        {&M::时钟4, {"时钟4", K::Timer, {}, "", false, {}}, &M::checkAway},
        {&M::超级按钮_关闭9, {"超级按钮_关闭9", K::ColourButton, {282, 360, 192, 34}, "", false, kNotice, nullptr, Fit::WidenAboutCentre}, &M::hideNotice},
        {&M::超级按钮_关闭7, {"超级按钮_关闭7", K::ColourButton, {14, 317, 48, 40}, "A", true, kTool(24)}, &M::openSkins},
        {&M::超级按钮_关闭4, {"超级按钮_关闭4", K::ColourButton, {14, 266, 48, 40}, "T", true, kTool(24)}, &M::chooseFont},
        {&M::超文本浏览框1, {"超文本浏览框1", K::WebBrowser, {384, 16, 64, 36}, deployment::kRadioAddress, false, kHidden}},
        {&M::超级按钮_关闭8, {"超级按钮_关闭8", K::ColourButton, {14, 367, 48, 40}, ui::music_on, true, kTool(12)}, &M::switchMusic},
        {&M::超级按钮_关闭6, {"超级按钮_关闭6", K::ColourButton, {14, 166, 48, 40}, ui::main_save_rjb, true, kTool(24)}, &M::saveRjb},
        {&M::编辑框1, {"编辑框1", K::EditBox, {72, 64, 664, 344}, "", true, kNote}, &M::noteChanged},
        {&M::超级按钮_关闭5, {"超级按钮_关闭5", K::ColourButton, {14, 215, 48, 40}, ui::main_save_txt, true, kTool(20)}, &M::saveTxt},
        {&M::编辑框2, {"编辑框2", K::EditBox, {608, 415, 56, 20}, "", false, kHidden}},
        // The encoding the note is saved in: the opened document's, else the diary's own.
        {&M::标签1, {"标签1", K::Label, {608, 395, 56, 20}, "", false, kHidden}},
        {&M::通用对话框1, {"通用对话框1", K::CommonDialog, {}, "", false, kHidden}},
        {&M::超级按钮_关闭3, {"超级按钮_关闭3", K::ColourButton, {14, 116, 48, 40}, "-", true, kTool(33)}, &M::clearNote},
        {&M::超级按钮_关闭2, {"超级按钮_关闭2", K::ColourButton, {14, 65, 48, 40}, "+", true, kTool(24)}, &M::openNote},
        {&M::透明标签4, {"透明标签4", K::TransparentLabel, {8, 8, 96, 12}, ui::title_main, true, label(kBlack), nullptr, Fit::WidenToText}, &M::startDrag},
        {&M::超级按钮_关闭1, {"超级按钮_关闭1", K::ColourButton, {688, 0, 31, 26}, "-", true, kCorner(kDeepBlue)}, &M::minimise},
        {&M::超级按钮_关闭, {"超级按钮_关闭", K::ColourButton, {719, 0, 31, 26}, ui::close_mark, true, kCorner(kRed)}, &M::minimise},
    }};
    return rows;
}

std::span<const MainWindow::MenuItem> MainWindow::托盘() {
    static const std::array<MenuItem, 6> items{{
        {ui::menu_show, &M::showCentred},
        {ui::menu_journal, &M::openJournal},
        {ui::menu_about, &M::openAbout},
        {ui::menu_change_password, &M::openChangePassword},
        {ui::menu_lock, &M::lockByHand},
        {ui::menu_exit, &M::exitProgram},
    }};
    return items;
}

MainWindow::MainWindow(Program& program, Siblings siblings, Vault& vault)
    : Window(program, kDesign), siblings_(siblings), vault_(vault), drafts_(*this, 编辑框1, vault, [this] { draftFailed(); }) {
    build(*this, layout());
    useNotice(超级按钮_关闭9, 时钟1);
}

void MainWindow::onCreated() {
    program().destroy(siblings_.lock);
    setTrayIcon(kTrayTip);
    setFocus(编辑框1);
    时钟4.setPeriod(kAwayCheckMs);
    lookAtPastYearsSoon();
    lastType_ = readSetting(program().backend(), program().runDirectory(), preference(ui::save_type_preference)) == "2"
                    ? kSealedFilter
                    : 0;
    offerDraft();
    // Locked while the draft's question waited: the lock window stands in
    // this window's place until the next unlock.
    if (!readyToShow()) return;
    // Once a run, right after the unlock: every save, open and import would
    // otherwise meet the missing folder one by one. It comes after the
    // draft's question, whose own notice it may replace: the draft's words
    // are on the screen, the missing folder is not.
    if (const Text missing = missingDiaryFolderNotice(program().backend(), program().runDirectory()); !missing.empty())
        showNotice(missing);
    takeTheLocksPlace();
}

bool MainWindow::readyToShow() const { return !away_; }

// Shown before the lock window hides: hidden first, it would leave nothing
// of the program with the keyboard, and a window manager may hand the
// keyboard elsewhere before this window and the hand-over's questions show.
// A question's own loop may have taken the lock window already.
void MainWindow::takeTheLocksPlace() {
    setVisible(true);
    if (siblings_.lock.loaded()) siblings_.lock.setVisible(false);
}

// Right after the unlock, before the user can type: the question comes with
// this window on the screen, and nothing is written over the draft while it
// waits for an answer.
void MainWindow::offerDraft() {
    if (std::optional<Text> draft = drafts_.claim()) askAboutDraft(*draft);
}

// `draft` is wiped.
void MainWindow::askAboutDraft(Text& draft) {
    takeTheLocksPlace();
    // The user's next key answers it: the lock window that had the keyboard
    // has just gone.
    const int answer = ask(ui::draft_question, ui::info_caption, kBoxYesNo | kBoxIconQuestion | kBoxSetForeground);
    // Locked before the answer: the draft stays on disk, untouched, and the
    // next unlock asks again before anything can be typed over it.
    draftUnanswered_ = !vault_.unlocked();
    if (answer == kAnswerYes && !draftUnanswered_) {
        program().showWaitCursor();
        // Undoably, so the note counts as changed: it is not saved anywhere yet.
        编辑框1.setTextUndoably(draft);
        showNotice(ui::draft_restored);
    } else if (!draftUnanswered_) {
        drafts_.letGo();
    }
    vault_.crypto().wipe(draft);
}

// Typing, a paste, an undo: the user's changes only, never the program's.
void MainWindow::noteChanged() {
    时钟2.setPeriod(0);
    时钟2.setPeriod(kDraftQuietMs);
    if (时钟3.period() == 0) 时钟3.setPeriod(kDraftLongestMs);
}

void MainWindow::keepDraft() {
    时钟2.setPeriod(0);
    时钟3.setPeriod(0);
    drafts_.keep();
}

// Tried again at the latest after the longest wait, typing or not.
void MainWindow::draftFailed() {
    if (时钟3.period() == 0) 时钟3.setPeriod(kDraftLongestMs);
}

// Windows may end the process as soon as this returns: the draft is on disk
// by then.
void MainWindow::onSessionEnding() {
    if (away_)
        awayOnDisk();
    else
        drafts_.keepNow();
}

void MainWindow::onAway() { lockAway(ui::locked_by_hand); }

void MainWindow::lockByHand() { lockAway(ui::locked_by_hand); }

void MainWindow::checkAway() {
    if (program().backend().idleMs() >= deployment::kRelockMinutes * 60000LL) lockAway(ui::locked_idle);
}

// Font, colours and radio stay as they are behind the lock; the words go
// into a sealed copy and the key goes after them.
void MainWindow::lockAway(std::string_view reason) {
    if (!vault_.unlocked()) return;
    const bool shown = visible() && !peer()->isMinimised();
    // Whatever question is open ends unanswered; what follows it sees the
    // lock and does nothing.
    endDialogs();
    // An unlock under way may hold the key again while the note is still
    // sealed: the sealed copy stays the one to bring back.
    if (!away_) putAway(reason);
    vault_.lock();
    // A derivation under way comes back to a locked diary: its note stays out.
    ++asks_;
    setVisible(false);
    // The journal lists and opens the notes: it goes with the note, and a
    // change of password with the key it needs.
    for (Window* other : {&siblings_.skins, &siblings_.about, &siblings_.journal, &siblings_.changePassword})
        if (other->loaded() && !other->marked()) program().destroy(*other);
    if (siblings_.locked) siblings_.locked();
    // A hand-over under way stops: the lock window asks again.
    if (siblings_.lock.loaded() && !siblings_.lock.marked()) siblings_.lock.onAway();
    // Away from a window on the screen, the lock window takes its place at
    // once; from the notification area it waits until it is asked for.
    if (shown) showLock();
}

bool MainWindow::putAway(std::string_view reason) {
    时钟2.setPeriod(0);
    时钟3.setPeriod(0);
    Text text = 编辑框1.text();
    std::optional<std::string> sealed = vault_.seal(text);
    vault_.crypto().wipe(text);
    // Without a sealed copy the words stay where they are, hidden: losing
    // them would be worse.
    if (!sealed) return false;
    const bool modified = 编辑框1.modified();
    away_ = Away{std::move(*sealed), 编辑框1.editView(), modified, false, reason};
    // Written as the draft at once, so the draft is this very copy.
    away_->onDisk = !modified || drafts_.keepSealed(away_->sealed);
    编辑框1.wipeText();
    // A window without the key takes no text.
    编辑框1.setEnabled(false);
    return true;
}

bool MainWindow::readyToShowAgain() {
    if (!vault_.unlocked()) return false;
    if (away_) bringBack();
    if (std::exchange(draftUnanswered_, false))
        if (std::optional<Text> draft = drafts_.reread()) askAboutDraft(*draft);
    return vault_.unlocked();
}

void MainWindow::bringBack() {
    Vault::Opened opened = vault_.open(away_->sealed);
    if (opened.outcome != Vault::Opened::Outcome::Text) return;
    编辑框1.setEnabled(true);
    编辑框1.setText(opened.text);
    vault_.crypto().wipe(opened.text);
    if (away_->modified) 编辑框1.markModified();
    编辑框1.setEditView(away_->view);
    away_.reset();
    setFocus(编辑框1);
}

bool MainWindow::awayOnDisk() {
    if (!away_->onDisk) away_->onDisk = drafts_.keepSealed(away_->sealed);
    return away_->onDisk;
}

void MainWindow::showLock() {
    Window& lock = siblings_.lock;
    if (program().load(lock) && away_) lock.showNotice(away_->reason);
}

void MainWindow::onFacePressed() { startDrag(); }

void MainWindow::onTray(TrayEvent event) {
    if (event == TrayEvent::DoubleClick && !vault_.unlocked()) {
        showLock();
    } else if (event == TrayEvent::DoubleClick) {
        setPosition(WindowPosition::Normal);
        setVisible(true);
    } else if (event == TrayEvent::Menu && !busy()) {
        std::vector<std::string_view> texts;
        for (const MenuItem& item : 托盘()) texts.push_back(item.text);
        const int chosen = peer()->popUpMenu(texts, program().backend().cursorPosition());
        if (chosen >= 0 && chosen < static_cast<int>(texts.size())) (this->*托盘()[chosen].selected)();
    }
}

bool MainWindow::mayClose() {
    // Locked, nobody may answer for the words unless they would be lost.
    if (away_ && awayOnDisk()) return true;
    if (!away_ && !编辑框1.modified()) return true;
    // "否" is the default: Esc then Enter must not throw the note away.
    if (ask(ui::unsaved_question, ui::info_caption, kBoxYesNo | kBoxIconQuestion | kBoxDefaultSecond) != kAnswerYes)
        return false;
    drafts_.letGo();
    return true;
}

bool MainWindow::onShortcut(char letter) {
    // The keys do what the buttons do, through the buttons' own handlers.
    switch (letter) {
    case 'S':
        超级按钮_关闭6.fire();
        return true;
    case 'O':
        超级按钮_关闭2.fire();
        return true;
    case 'T':
        todayLabel.fire();
        return true;
    case 'L':
        lockByHand();
        return true;
    case 'P':
        openChangePassword();
        return true;
    case 'F':
        // The journal puts its own focus in its search box.
        if (program().load(siblings_.journal)) siblings_.journal.onShortcut('F');
        return true;
    case 'Y':
        openPastYears();
        return true;
    default:
        return false;
    }
}

void MainWindow::minimise() {
    keepDraft();
    setPosition(WindowPosition::Minimised);
}

void MainWindow::openAbout() { program().load(siblings_.about); }

// The notes are the diary's: while locked, the lock window answers instead.
void MainWindow::openJournal() {
    if (vault_.unlocked())
        program().load(siblings_.journal);
    else
        showLock();
}

// Only the key of an unlock can be given a new password.
void MainWindow::openChangePassword() {
    if (vault_.unlocked())
        program().load(siblings_.changePassword);
    else
        showLock();
}

void MainWindow::openSkins() {
    program().load(siblings_.skins);
    showNotice(ui::choose_skin);
}

void MainWindow::openPromotion() { program().backend().openAddress(Text(deployment::kPromotionAddress)); }

// While locked the draft holds the note, and the next unlock offers it;
// only words on no disk are asked about.
void MainWindow::exitProgram() {
    if (mayClose()) program().end();
}

void MainWindow::showCentred() {
    if (vault_.unlocked())
        setPosition(WindowPosition::Centred);
    else
        showLock();
}

// A note that came encrypted stays encrypted.
void MainWindow::saveRjb() {
    if (cameSealed_)
        saveAs(kSealedExtension, ui::saved_rje);
    else
        saveAs(".RJB", ui::saved_rjb);
}

void MainWindow::saveTxt() { saveAs(".TXT", ui::saved_txt); }

void MainWindow::saveAs(std::string_view extension, std::string_view savedNotice) {
    DialogProperties& dialog = 通用对话框1.dialog();
    dialog.type = DialogType::Save;
    dialog.filter = ui::note_filter;
    dialog.initialFilter = preselectedType(extension);
    // The program asks about an existing name itself, with "否" as the default.
    dialog.overwritePrompt = false;
    // A new note is offered a page of today that no note has taken yet.
    if (编辑框2.text().empty()) {
        // Made at the first save, so the dialog opens where the journal
        // looks, and says so, instead of beside the program.
        dialog.initialDirectory = notesFolder(program());
        reachDiaryFolder(program().backend(), program().runDirectory());
        dialog.title = ui::save_title;
        dialog.fileName = freeNoteName(program().backend(), dialog.initialDirectory, program().backend().today());
    } else {
        dialog.title.clear();
    }
    const std::optional<Text> target = chooseSaveTarget(extension, savedNotice);
    if (!target) return;
    NoteText theirs;
    switch (settleChangesMadeElsewhere(*target, theirs)) {
    case Settled::Write:
        write(*target, extension, savedNotice);
        return;
    case Settled::Merge:
        // Written there under another password, it asks for that one, and
        // the save waits for it; what is typed meanwhile is merged too.
        withTextOf(theirs, [this, target = *target, extension, savedNotice](const Text& text) {
            编辑框1.setTextUndoably(mergedText(编辑框1.text(), text));
            write(target, extension, savedNotice);
        });
        return;
    case Settled::Stop:
        return;
    case Settled::SaveElsewhere:
        dialog.fileName = freeNameBeside(program().backend(), *target);
        saveAs(extension, savedNotice);
        return;
    }
}

void MainWindow::write(const Text& target, std::string_view extension, std::string_view savedNotice) {
    const bool sealed = extension == kSealedExtension;
    if (!mayWritePlain(sealed)) return;
    DiskState written;
    const bool stored = sealed ? storeSealedNote(program().backend(), target, 编辑框1, vault_, &written)
                               : storeNote(program().backend(), target, 编辑框1, encodingNamed(标签1.text()), &written);
    if (!stored) {
        showNotice(ui::save_failed);
        return;
    }
    seen_ = {target, written};
    cameSealed_ = sealed;
    rememberType(sealed ? kSealedFilter : 0);
    编辑框1.clearModified();
    // The note now has its document: the next save starts from it.
    编辑框2.setText(target);
    drafts_.drop();
    siblings_.noteSaved();
    showNotice(savedNotice);
}

// A synced diary brings another machine's version in whenever it likes: a
// save over the note this window read looks again first, and never
// replaces words nobody here has seen without asking.
MainWindow::Settled MainWindow::settleChangesMadeElsewhere(const Text& target, NoteText& theirs) {
    if (seen_.path.empty() || (seen_.path != target && !program().backend().sameFile(seen_.path, target)))
        return Settled::Write;
    std::string current;
    switch (sinceSeen(program().backend(), target, seen_.state, current)) {
    case SinceSeen::Unchanged:
    case SinceSeen::Gone:
        return Settled::Write;
    case SinceSeen::Unreadable:
        showNotice(ui::save_failed);
        return Settled::Stop;
    case SinceSeen::Changed:
        break;
    }
    const Text question = Text(ui::changed_elsewhere) + "\r\n\r\n" + Text(ui::changed_merge) + "\r\n" +
                          Text(ui::changed_overwrite) + "\r\n" + Text(ui::changed_save_as);
    const int answer = ask(question, ui::info_caption, kBoxYesNoCancel | kBoxIconExclamation);
    // Locked while the question stood: nothing more is written.
    if (!vault_.unlocked()) return Settled::Stop;
    if (answer == kAnswerNo) return Settled::Write;
    if (answer != kAnswerYes) return Settled::SaveElsewhere;
    theirs = noteText(current);
    return Settled::Merge;
}

std::optional<Text> MainWindow::chooseSaveTarget(std::string_view& extension, std::string_view& savedNotice) {
    DialogProperties& dialog = 通用对话框1.dialog();
    for (;;) {
        const bool confirmed = showCommonDialog(通用对话框1) == 1;
        // Locked while the dialog was open: the text area holds nothing to save.
        if (!vault_.unlocked()) return std::nullopt;
        if (!confirmed) {
            showNotice(ui::save_cancelled);
            return std::nullopt;
        }
        // The third type, or a name that says so, asks for the note encrypted.
        if (dialog.initialFilter == kSealedFilter || hasExtension(dialog.fileName, kSealedExtension)) {
            extension = kSealedExtension;
            savedNotice = ui::saved_rje;
        } else if (extension == kSealedExtension) {
            // "≡" on a note that came encrypted, and the user chose a plain type.
            extension = ".RJB";
            savedNotice = ui::saved_rjb;
        }
        Text target = withExtension(dialog.fileName, extension);
        // The draft would remove or overwrite a note saved under one of its names.
        if (drafts_.isOwnFile(target)) {
            showNotice(ui::save_failed);
            return std::nullopt;
        }
        // The note's own document is saved over without a question; "否"
        // to another name goes back to the dialog to choose again.
        const Text& own = 编辑框2.text();
        const bool free =
            (!own.empty() && (own == target || program().backend().sameFile(own, target))) || mayWriteOver(*this, target);
        if (!vault_.unlocked()) return std::nullopt;
        if (free) return target;
    }
}

// "≡" offers the type of the note's origin, a new note the type chosen
// last; "≡Txt" offers the first pair, as it always did.
int MainWindow::preselectedType(std::string_view extension) const {
    if (extension == ".TXT") return 0;
    if (cameSealed_) return kSealedFilter;
    return 编辑框2.text().empty() ? lastType_ : 0;
}

// Kept in the settings only when it changes: a save writes no more than
// the note.
void MainWindow::rememberType(int type) {
    if (type == lastType_) return;
    lastType_ = type;
    writeSetting(program().backend(), program().runDirectory(), preference(ui::save_type_preference),
                 std::to_string(type));
}

// Words that came encrypted go to disk in the clear only on the user's word.
bool MainWindow::mayWritePlain(bool sealed) {
    if (sealed || !cameSealed_) return true;
    const bool yes = ask(ui::plain_save_question, ui::info_caption, kBoxYesNo | kBoxIconExclamation | kBoxDefaultSecond) == kAnswerYes;
    if (!vault_.unlocked()) return false;
    if (!yes) showNotice(ui::save_cancelled);
    return yes;
}

void MainWindow::openNote() {
    DialogProperties& dialog = 通用对话框1.dialog();
    dialog.type = DialogType::Open;
    dialog.initialDirectory = notesFolder(program());
    dialog.filter = ui::open_filter;
    dialog.initialFilter = 0;
    const Text before = dialog.fileName;
    const bool confirmed = showCommonDialog(通用对话框1) == 1;
    if (!vault_.unlocked()) return;
    if (!confirmed) {
        showNotice(ui::load_cancelled);
        return;
    }
    // A document refused stays out of the next save's way: no save replaces
    // it unasked. Only a note that comes in names the next dialog's file.
    const Text chosen = std::exchange(dialog.fileName, before);
    openNoteFile(chosen);
}

void MainWindow::openNoteFile(const Text& path, std::function<void()> opened) {
    program().showWaitCursor();
    DiskState state;
    std::optional<NoteText> note = path.empty() ? std::nullopt : readNote(program().backend(), path, &state);
    if (!note || note->damaged) {
        // Refused, it was still asked for after a note still deriving.
        ++asks_;
        showNotice(note ? ui::wrong_or_damaged : ui::load_failed);
        return;
    }
    NoteText shape = *note;
    shape.text.clear();
    withTextOf(*note, [this, path, state, shape, opened = std::move(opened)](const Text& text) {
        showOpened(path, state, shape, text);
        if (opened) opened();
    });
}

void MainWindow::showOpened(const Text& path, const DiskState& state, const NoteText& note, const Text& text) {
    // Undoable, as a clear is: the text it replaces may be an evening's work.
    // The draft is set aside only once the new text is in, so the words are
    // in the draft or in the text area whenever the program might die.
    const bool aside = 编辑框1.modified() && drafts_.bringUpToDate();
    编辑框1.setTextUndoably(text);
    编辑框1.clearModified();
    编辑框2.setText(path);
    标签1.setText(encodingName(note.encoding));
    seen_ = {path, state};
    cameSealed_ = note.sealed;
    if (aside) drafts_.setAside();
    // Later dialogs start from it, as from a path the dialog confirmed.
    通用对话框1.dialog().fileName = 编辑框2.text();
    showNotice(note.cut ? ui::loaded_up_to_zero : ui::loaded);
}

void MainWindow::withTextOf(const NoteText& note, std::function<void(const Text&)> use) {
    // Whatever was asked for before comes too late now.
    const int ask = ++asks_;
    if (!note.sealed) {
        use(note.text);
        return;
    }
    Vault::Opened opened = vault_.open(note.text);
    if (opened.outcome != Vault::Opened::Outcome::OtherPassword) {
        derived(ask, std::move(opened), use);
        return;
    }
    std::optional<Text> password = askPassword(ui::note_password, ui::info_caption);
    if (!vault_.unlocked() || ask != asks_) {
        if (password) vault_.crypto().wipe(*password);
        return;
    }
    if (!password) {
        showNotice(ui::load_cancelled);
        return;
    }
    // The block may ask for seconds of derivation, or a planted one for
    // many: the window paints, answers and locks meanwhile.
    if (deriving_++ == 0) showWaiting(true);
    Crypto& crypto = vault_.crypto();
    auto result = std::make_shared<Vault::Opened>();
    program().backend().runInBackground(
        [&crypto, result, bytes = note.text, password = *password]() mutable {
            *result = Vault(crypto).open(bytes, password);
            crypto.wipe(password);
        },
        *this,
        [this, ask, result, use = std::move(use)] {
            if (--deriving_ == 0) showWaiting(false);
            derived(ask, std::move(*result), use);
        });
    crypto.wipe(*password);
}

void MainWindow::derived(int ask, Vault::Opened opened, const std::function<void(const Text&)>& use) {
    if (!vault_.unlocked() || ask != asks_) {
        vault_.crypto().wipe(opened.text);
        return;
    }
    Program::Command command(program());
    // The text area keeps its text, and the file is left as it is.
    if (opened.outcome != Vault::Opened::Outcome::Text) {
        showNotice(ui::wrong_or_damaged);
        return;
    }
    use(opened.text);
    vault_.crypto().wipe(opened.text);
}

void MainWindow::clearNote() {
    startNewNote();
    showNotice(ui::cleared);
}

void MainWindow::startNewNote() {
    const bool aside = 编辑框1.modified() && drafts_.bringUpToDate();
    // Undoable, so a slip of the mouse costs nothing.
    编辑框1.setTextUndoably("");
    编辑框1.clearModified();
    // A new note: its first save is offered a fresh page of the day.
    编辑框2.setText("");
    标签1.setText(encodingName(NoteEncoding::Gb18030));
    seen_ = {};
    cameSealed_ = false;
    if (aside) drafts_.setAside();
}

// What the user has written and not saved as a note of its own is today's
// page already: the time line goes under it, and nothing is set aside.
bool MainWindow::holdsToday(Date today) const {
    const Text own = 编辑框2.text();
    if (own.empty()) return !编辑框1.text().empty();
    return dateInName(own.substr(own.find_last_of('\\') + 1)) == today;
}

void MainWindow::openToday() {
    Backend& backend = program().backend();
    const Date today = backend.today();
    if (!holdsToday(today)) {
        // Unreadable, or a password refused: the notice has said so, and
        // no time line is added.
        if (const std::optional<Text> page = newestPageOf(backend, notesFolder(program()), today)) {
            openNoteFile(*page, [this] { addTimeLine(); });
            return;
        }
        startNewNote();
    }
    addTimeLine();
}

void MainWindow::addTimeLine() {
    setVisible(true);
    编辑框1.setTextUndoably(withTimeLine(编辑框1.text(), program().backend().timeOfDay()));
    noteChanged();
    setFocus(编辑框1);
}

void MainWindow::chooseFont() {
    DialogProperties& dialog = 通用对话框1.dialog();
    dialog.type = DialogType::Font;
    describeFont(编辑框1, dialog);
    const bool confirmed = showCommonDialog(通用对话框1) == 1;
    if (!vault_.unlocked()) return;
    if (confirmed) {
        // One write per member, each changing the record the last one left;
        // the text area gets the font they make when the command ends.
        program().showWaitCursor();
        setFontMember(编辑框1, FontMember::Underline, dialog.underline);
        setFontMember(编辑框1, FontMember::Bold, dialog.bold);
        setFontName(编辑框1, dialog.fontName);
        setFontMember(编辑框1, FontMember::Size, dialog.fontSize);
        setFontMember(编辑框1, FontMember::StrikeOut, dialog.strikeOut);
        setFontMember(编辑框1, FontMember::Italic, dialog.italic);
        // The script too: a Latin face asked for in Chinese would be
        // replaced by a Chinese one.
        setFontMember(编辑框1, FontMember::Charset, dialog.charset);
        Look look = 编辑框1.look();
        look.text = dialog.colour;
        编辑框1.setLook(look);
    }
    showNotice(ui::font_defined);
}

}  // namespace inkmoss
