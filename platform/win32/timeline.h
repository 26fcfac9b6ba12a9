#pragma once

// Marks on the way to the first frame, in a build configured with
// INKMOSS_TIMELINE=ON for benchmarks/run.sh. The shipped program is built
// without it: every call below is then empty and costs nothing.
namespace inkmoss::timeline {

#ifdef INKMOSS_TIMELINE
// Notes `what` with the time since the process was created.
void mark(const char* what);
// Writes the marks noted so far, one "milliseconds what" line each, to the
// file INKMOSS_TIMELINE_FILE names, once per process.
void save();
#else
inline void mark(const char*) {}
inline void save() {}
#endif

}  // namespace inkmoss::timeline
