#!/usr/bin/env python3
"""Writes platform/win32/windows_zones.cpp: each IANA time zone name, with
its aliases, and the Windows time zone that stands for it.

    python3 platform/win32/windows_zones.py > platform/win32/windows_zones.cpp

The mapping is the Unicode CLDR's (windowsZones), as Debian's ICU carries
it; the script asks the installed libicu (libicu-dev) through ctypes.
"""

import ctypes
import ctypes.util
import re
import sys


def icu():
    path = ctypes.util.find_library("icui18n")
    lib = ctypes.CDLL(path)
    version = re.search(r"\.so\.(\d+)", path) or re.search(r"(\d+)", path)
    major = version.group(1) if version else ""
    for suffix in ("_" + major, ""):
        if hasattr(lib, "ucal_getWindowsTimeZoneID" + suffix):
            return lib, suffix
    raise SystemExit("libicu without ucal_getWindowsTimeZoneID")


def main():
    lib, suffix = icu()
    uc = ctypes.CDLL(ctypes.util.find_library("icuuc"))
    fn = lambda name, where=lib: getattr(where, name + suffix)
    status = ctypes.c_int(0)
    open_ids = fn("ucal_openTimeZoneIDEnumeration")
    open_ids.restype = ctypes.c_void_p
    # UCAL_ZONE_TYPE_ANY: canonical names and their aliases alike.
    ids = open_ids(0, None, None, ctypes.byref(status))
    next_id = fn("uenum_next", uc)
    next_id.restype = ctypes.c_char_p
    next_id.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    windows_id = fn("ucal_getWindowsTimeZoneID")
    pairs = []
    while True:
        length = ctypes.c_int(0)
        name = next_id(ids, ctypes.byref(length), ctypes.byref(status))
        if not name:
            break
        iana = name.decode()
        if "/" not in iana and iana not in ("UTC", "GMT", "UCT", "Zulu", "Universal"):
            continue
        utf16 = (ctypes.c_uint16 * (len(iana) + 1))(*[ord(c) for c in iana], 0)
        out = (ctypes.c_uint16 * 128)()
        st = ctypes.c_int(0)
        n = windows_id(utf16, len(iana), out, 128, ctypes.byref(st))
        if st.value > 0 or n <= 0:
            continue
        pairs.append((iana, "".join(chr(c) for c in out[:n])))
    fn("uenum_close", uc)(ctypes.c_void_p(ids))
    pairs.sort()
    windows = sorted({w for _, w in pairs})
    index = {w: i for i, w in enumerate(windows)}
    out = sys.stdout
    out.write("// Written by windows_zones.py from the Unicode CLDR's windowsZones; do not edit.\n")
    out.write('#include "platform/win32/windows_zones.h"\n\n#include <algorithm>\n#include <array>\n\nnamespace inkmoss::win32 {\n\nnamespace {\n\n')
    out.write("constexpr std::array<const wchar_t*, %d> kWindowsZones{\n" % len(windows))
    for w in windows:
        out.write('    L"%s",\n' % w)
    out.write("};\n\nstruct Pair {\n    const char* iana;\n    unsigned short windows;\n};\n\n")
    out.write("// Sorted by name, byte for byte.\nconstexpr std::array<Pair, %d> kZones{{\n" % len(pairs))
    for iana, w in pairs:
        out.write('    {"%s", %d},\n' % (iana, index[w]))
    out.write("}};\n\n}  // namespace\n\n")
    out.write("""const wchar_t* windowsZoneFor(std::string_view iana) {
    const auto found = std::lower_bound(kZones.begin(), kZones.end(), iana,
                                        [](const Pair& pair, std::string_view name) { return pair.iana < name; });
    if (found == kZones.end() || found->iana != iana) return nullptr;
    return kWindowsZones[found->windows];
}

}  // namespace inkmoss::win32
""")


if __name__ == "__main__":
    main()
