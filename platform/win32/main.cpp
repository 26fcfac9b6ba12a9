#include <windows.h>

#include <cstdlib>

#include "composition/inkmoss.h"
#include "platform/win32/system_library.h"
#include "platform/win32/timeline.h"
#include "platform/win32/win32_backend.h"

// The runtime's own handler of an exception nobody caught writes its name,
// demangled, to a console this program never has, and brings 45 KB of
// demangler with it. Ending the same way without the words costs nothing.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    inkmoss::timeline::mark("WinMain");
    // Before anything can load a library: the program's folder may be
    // Downloads, where any file may lie.
    inkmoss::SystemLibrary::searchSystemFolderOnly();
    // After a restart for updates Windows starts the program again, at its
    // lock window; the draft is offered after the unlock.
    RegisterApplicationRestart(nullptr, 0);
    inkmoss::Win32Backend backend;
    inkmoss::timeline::mark("window class registered");
    inkmoss::Inkmoss program(backend);
    inkmoss::timeline::mark("windows' objects made");
    program.start();
    const int exitCode = backend.messageLoop();
    // Workers may hold the windows' texts and the backend's services: they
    // end before either goes.
    backend.endWorkers();
    return exitCode;
}
