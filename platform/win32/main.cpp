#include <windows.h>

#include "composition/inkmoss.h"
#include "platform/win32/win32_backend.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    inkmoss::Win32Backend backend;
    inkmoss::Inkmoss program(backend);
    program.start();
    return backend.messageLoop();
}
