#!/usr/bin/env bash
# Builds the release package a Windows user downloads: dist/Inkmoss-<major.minor>-win64.zip
# holding Inkmoss.exe, the empty folders 配置 (the settings) and 日记 (where
# the open dialog starts) and the read-me 说明.txt, all at the top, so the
# folder the user unpacks into is the program's run directory.
# Needs scripts/setup.sh to have run once.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
cache=${INKMOSS_CACHE:-/var/cache/inkmoss}
version=$(sed -n -E 's/^project\(Inkmoss VERSION ([0-9]+\.[0-9]+)\..*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no project version in CMakeLists.txt" >&2; exit 1; }
zip_name=Inkmoss-$version-win64.zip
stage=build/package
readme=release/说明.txt

cmake -S . -B build/mingw -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw.cmake \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$cache/mingw" >/dev/null
cmake --build build/mingw --target Inkmoss

# The names are UTF-8 with the zip's UTF-8 flag (bit 11) in both headers.
# Windows 10 and 11's own extractor ("Extract All"), 7-Zip, Bandizip,
# WinRAR, Info-ZIP's unzip and Python's zipfile all honour the flag, on a
# Windows of any display language; GBK names without it show right only
# where the OEM code page is 936, and garbled on an English Windows, where
# the program would then miss 日记. (The Info-ZIP Unicode path extra field
# beside a GBK name would serve 7-Zip, Bandizip and unzip, but neither
# Windows' own extractor nor Python's zipfile reads it.)
# The read-me is UTF-8 with a byte-order mark and CR LF line ends: Notepad
# on any Windows reads it so, where GBK shows garbled outside China.
rm -rf "$stage"
mkdir -p "$stage" dist
cp build/mingw/Inkmoss.exe "$stage/"
mkdir "$stage/配置" "$stage/日记"
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' "$readme"; } >"$stage/$(basename "$readme")"

# The same tree gives the same zip: every entry dated by the last commit.
stamp=$(git log -1 --format=%ct 2>/dev/null || date +%s)
rm -f "dist/$zip_name"
python3 scripts/make_zip.py "dist/$zip_name" "$stage" "$stamp" Inkmoss.exe 配置 日记 "$(basename "$readme")"
echo "dist/$zip_name"
