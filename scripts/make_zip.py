"""Writes the release zip: make_zip.py ZIP STAGE STAMP NAME...

Every NAME (a file or a folder in STAGE, folders taken whole) goes in
with its UTF-8 name and the zip's UTF-8 flag (bit 11) in both headers,
which Python's zipfile sets for every name beyond ASCII; Info-ZIP's zip
has no way to set it. Every entry is dated STAMP (seconds since 1970, taken
as UTC), and no extra field goes in, so the same tree gives the same zip.
"""
import os
import sys
import time
import zipfile


def entries(stage, name):
    path = os.path.join(stage, name)
    yield name, path
    if os.path.isdir(path):
        for child in sorted(os.listdir(path)):
            yield from entries(stage, os.path.join(name, child))


def main(target, stage, stamp, *names):
    date = time.gmtime(int(stamp))[:6]
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name in names:
            for entry, path in entries(stage, name):
                folder = os.path.isdir(path)
                info = zipfile.ZipInfo(entry.replace(os.sep, "/") + ("/" if folder else ""), date)
                # Unix permissions above, the DOS folder bit below.
                info.external_attr = (0o40755 << 16 | 0x10) if folder else 0o100644 << 16
                if folder:
                    archive.writestr(info, b"")
                else:
                    info.compress_type = zipfile.ZIP_DEFLATED
                    with open(path, "rb") as source:
                        archive.writestr(info, source.read(), compresslevel=9)


if __name__ == "__main__":
    main(*sys.argv[1:])
