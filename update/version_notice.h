#pragma once

namespace inkmoss {

class LockWindow;

// The last step of the lock window's creation: looks up the newest version
// and its download address. A newer version known at once is announced with
// a message box before the window shows, then the download link; one known
// only after the window has shown, with the link alone.
void announceNewVersion(LockWindow& window);

}  // namespace inkmoss
