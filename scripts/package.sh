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

# The names are stored as GBK bytes without the zip's UTF-8 flag. Windows'
# built-in extractor reads a name without the flag in the system's OEM code
# page, which is GBK (936) on a Chinese Windows, on every version from 7 to
# 11; the flag it honours only in recent builds, so on Windows 7 and 8 UTF-8
# names would unpack as gibberish. 7-Zip, WinRAR and Bandizip read GBK names
# the same way. A non-Chinese Windows would garble them, but the program
# itself shows its texts right only with the Chinese code page.
gbk() { printf '%s' "$1" | iconv -f UTF-8 -t GBK; }

rm -rf "$stage"
mkdir -p "$stage" dist
cp build/mingw/Inkmoss.exe "$stage/"
mkdir "$stage/$(gbk 配置)" "$stage/$(gbk 日记)"
iconv -f UTF-8 -t GBK "$readme" | sed 's/$/\r/' >"$stage/$(gbk "$(basename "$readme")")"

# The same tree gives the same zip: every entry dated by the last commit,
# in UTC, and no extra fields (owners, Unix times).
stamp=$(git log -1 --format=%ct 2>/dev/null || date +%s)
find "$stage" -exec touch -h -d "@$stamp" {} +
rm -f "dist/$zip_name"
# In the C locale the names go in as the bytes they are on disk.
(cd "$stage" && LC_ALL=C TZ=UTC zip -q -X -9 -r "../../dist/$zip_name" \
  Inkmoss.exe "$(gbk 配置)" "$(gbk 日记)" "$(gbk "$(basename "$readme")")")
echo "dist/$zip_name"
