// The main window's status bar: this day in earlier years.
#include <memory>

#include "app/backend.h"
#include "app/program.h"
#include "documents/note_names.h"
#include "editor/main_window.h"

namespace inkmoss {

namespace {

// Long enough for the window's first paint to come first: the listing
// then takes nothing from it.
constexpr int kFirstLookMs = 500;
// How soon after midnight the line is about the new day.
constexpr int kDayCheckMs = 60000;

}  // namespace

void MainWindow::lookAtPastYearsSoon() { pastTimer.setPeriod(kFirstLookMs); }

void MainWindow::lookAtPastYears() {
    if (pastTimer.period() != kDayCheckMs) pastTimer.setPeriod(kDayCheckMs);
    Backend& backend = program().backend();
    const Date today = backend.today();
    if (today == pastDay_ || !siblings_.pastYearsLine) return;
    pastDay_ = today;
    auto line = std::make_shared<Text>();
    backend.runInBackground(
        [&backend, line, find = siblings_.pastYearsLine, folder = notesFolder(program()), today] {
            *line = find(backend, folder, today);
        },
        *this, [this, line] { showPastYears(*line); });
}

void MainWindow::showPastYears(const Text& line) {
    if (line != pastLine.text()) pastLine.setText(line);
    if (pastLine.visible() == line.empty()) pastLine.setVisible(!line.empty());
}

// The notes are the diary's: while locked, the lock window answers instead.
void MainWindow::openPastYears() {
    if (!vault_.unlocked())
        showLock();
    else if (program().load(siblings_.journal))
        siblings_.journal.onShortcut('Y');
}

}  // namespace inkmoss
