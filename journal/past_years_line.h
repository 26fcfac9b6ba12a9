#pragma once
#include "app/types.h"
#include "journal/journal_rows.h"

namespace inkmoss {
class Backend;
}

namespace inkmoss::journal {

// The main window's line about this day in earlier years, from what the
// journal's "那年今日" panel lists (`pastYears`): which years hold notes of
// the day ("那年今日：2019、2021 年的今天各写过一篇"), or from which year on
// when they are many; empty when none does.
Text pastYearsLine(const Listing& past);

// The same line from the listing of `folder` alone: no note is opened, as
// the names and last writes give the days. Safe on a worker.
Text pastYearsLineIn(Backend& backend, const Text& folder, Date today);

}  // namespace inkmoss::journal
