#include <windows.h>

#include "composition/inkmoss.h"
#include "platform/win32/system_library.h"
#include "platform/win32/win32_backend.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Before anything can load a library: the program's folder may be
    // Downloads, where any file may lie.
    inkmoss::SystemLibrary::searchSystemFolderOnly();
    // After a restart for updates Windows starts the program again, at its
    // lock window; the draft is offered after the unlock.
    RegisterApplicationRestart(nullptr, 0);
    inkmoss::Win32Backend backend;
    inkmoss::Inkmoss program(backend);
    program.start();
    const int exitCode = backend.messageLoop();
    // Workers may hold the windows' texts and the backend's services: they
    // end before either goes.
    backend.endWorkers();
    return exitCode;
}
