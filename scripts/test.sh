#!/usr/bin/env bash
# Runs every test: the native suites, the Windows build and its release
# package with their tests under Wine (the program's suite once under code
# page 936 and once under 1252, the scaled suite once more at 120, 144 and
# 192 pixels an inch), and a short run of every fuzzer. Stops
# at the first failure. The last line is "N passed, M failed", N counting
# tests (one per fuzzer).
# Needs scripts/setup.sh to have run once.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
cache=${INKMOSS_CACHE:-/var/cache/inkmoss}
fuzz_seconds=${INKMOSS_FUZZ_SECONDS:-60}
wine_timeout=${INKMOSS_WINE_TIMEOUT:-900}
passed=0
logs=$(mktemp -d /tmp/inkmoss-test.XXXXXX)

finish() {
  local status=$?
  if declare -F inkmoss_wine_cleanup >/dev/null; then
    inkmoss_wine_cleanup
  fi
  rm -rf "$logs"
  if [ "$status" -ne 0 ]; then
    echo
    echo "$passed passed, 1 failed"
  fi
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

section() { printf '\n======== %s ========\n' "$*"; }

# The number a line like "...PASSED  ] 12 tests." or "out of 12" carries.
count_from() {
  local pattern=$1 log=$2
  sed -n -E "s/$pattern/\\1/p" "$log" | tail -n 1
}

native() {
  section "Native build and tests"
  cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Debug
  cmake --build build/native
  ctest --test-dir build/native --output-on-failure --no-tests=error --parallel "$(nproc)" |
    tee "$logs/ctest.log"
  local n
  n=$(count_from '.*tests passed, 0 tests failed out of ([0-9]+).*' "$logs/ctest.log")
  passed=$((passed + ${n:-1}))
}

# The Windows programs must run from a bare folder: no MinGW runtime or
# library DLLs (all named lib*.dll or zlib1.dll) among their imports.
standalone() {
  local exe dlls
  for exe in build/mingw/*.exe; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n -E 's/^[[:space:]]*DLL Name: //p')
    if grep -iE '^(lib|zlib)' <<<"$dlls"; then
      echo "$exe needs the DLLs above beside it" >&2
      return 1
    fi
  done
}

# Runs one Win32 suite under Wine, shows its output as it comes and counts
# its tests; the caller's failure when the suite fails.
wine_suite() {
  local exe=$1 pid n
  # Into a file, not a pipe: a Windows process the tests start may keep a
  # pipe open after the tests end. Made first, so tail finds it however late
  # the background job opens it.
  : >"$logs/wine.log"
  timeout --kill-after=10 "$wine_timeout" wine "$exe" --gtest_brief=1 >"$logs/wine.log" 2>&1 &
  pid=$!
  tail -n +1 -f --pid="$pid" "$logs/wine.log"
  wait "$pid"
  n=$(count_from '^\[  PASSED  \] ([0-9]+) tests?\..*' "$logs/wine.log")
  passed=$((passed + ${n:-1}))
}

windows() {
  section "Windows build (MinGW-w64)"
  if [ ! -d "$cache/mingw/lib/cmake/GTest" ]; then
    echo "no MinGW GoogleTest in $cache/mingw: run scripts/setup.sh first" >&2
    return 1
  fi
  cmake -S . -B build/mingw -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw.cmake \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$cache/mingw"
  cmake --build build/mingw
  standalone

  section "Release package"
  bash scripts/package.sh
  package_readers

  section "Windows tests under Wine"
  local exes exe locales locale
  mapfile -t exes < <(find build/mingw -maxdepth 1 -type f -name '*_tests.exe' | sort)
  if [ "${#exes[@]}" -eq 0 ]; then
    echo "no build/mingw/*_tests.exe was built" >&2
    return 1
  fi
  source scripts/wine-env.sh
  for exe in "${exes[@]}"; do
    # The program reads and writes the same on a Chinese Windows (code page
    # 936) and an English one (1252), and its package unpacks the same on
    # both, so their suites run under both.
    if [ "$(basename "$exe")" = inkmoss_win32_tests.exe ] || [ "$(basename "$exe")" = package_win32_tests.exe ]; then
      locales=(zh_CN.UTF-8 C.UTF-8)
    else
      locales=("$LC_ALL")
    fi
    for locale in "${locales[@]}"; do
      echo "-- $exe (LC_ALL=$locale)"
      LC_ALL=$locale wine_suite "$exe"
    done
  done
  inkmoss_wine_cleanup
  scaled
}

# The package's names as two extractors outside Windows read them, under a
# locale that is not Chinese: Python's zipfile (the zip's UTF-8 flag only)
# and Info-ZIP's unzip, which unpacks the folders by their names.
package_readers() {
  local zip expected unpacked
  zip=$(ls dist/Inkmoss-*-win64.zip)
  expected=$'Inkmoss.exe\n配置/\n日记/\n说明.txt'
  LC_ALL=C.UTF-8 python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip" \
    >"$logs/python-names"
  [ "$(cat "$logs/python-names")" = "$expected" ] || { echo "Python's zipfile reads:" >&2; cat "$logs/python-names" >&2; return 1; }
  [ "$(LC_ALL=C.UTF-8 unzip -Z1 "$zip")" = "$expected" ] || { echo "unzip lists other names" >&2; return 1; }
  unpacked=$logs/unpacked
  mkdir "$unpacked"
  LC_ALL=C.UTF-8 unzip -q "$zip" -d "$unpacked"
  [ -d "$unpacked/配置" ] && [ -d "$unpacked/日记" ] && [ -f "$unpacked/说明.txt" ] ||
    { echo "unzip made other names:" >&2; ls "$unpacked" >&2; return 1; }
  echo "the package's names read right with Python's zipfile and unzip under C.UTF-8"
  passed=$((passed + 1))
}

# Windows' display scaling at 125 %, 150 % and 200 %: the scaled suite once
# more on a desktop of each resolution, each in a prefix of its own, since
# Wine reads the resolution when a process starts.
scaled() {
  local dpi base=${INKMOSS_WINEPREFIX:-$cache/wineprefix}
  for dpi in 120 144 192; do
    section "Windows tests under Wine at $dpi pixels an inch"
    INKMOSS_WINEPREFIX=$base-dpi$dpi INKMOSS_WINE_DPI=$dpi source scripts/wine-env.sh
    wine_suite build/mingw/scaled_win32_tests.exe
    inkmoss_wine_cleanup
  done
}

fuzz() {
  section "Fuzzers"
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DINKMOSS_FUZZ=ON
  cmake --build build/fuzz
  local fuzzers fz name seeds corpus seconds
  mapfile -t fuzzers < <(find build/fuzz -path build/fuzz/CMakeFiles -prune -o \
    -type f -name 'fuzz_*' -perm -u+x -print | sort)
  if [ "${#fuzzers[@]}" -eq 0 ]; then
    echo "no build/fuzz/fuzz_* was built" >&2
    return 1
  fi
  seconds=$((fuzz_seconds / ${#fuzzers[@]}))
  [ "$seconds" -ge 5 ] || seconds=5
  # Undefined behaviour is a finding too, not just a message.
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  for fz in "${fuzzers[@]}"; do
    name=$(basename "$fz")
    seeds=tests/fuzz_corpus/${name#fuzz_}
    corpus="$logs/corpus-$name"
    mkdir -p "$corpus" "build/fuzz/findings/$name"
    # New inputs go to a scratch copy so the tree's seeds stay as committed.
    if [ -d "$seeds" ]; then
      cp -R "$seeds/." "$corpus/"
    fi
    echo "-- $name (${seconds}s)"
    if ! "$fz" -max_total_time="$seconds" -timeout=10 \
      -artifact_prefix="build/fuzz/findings/$name/" "$corpus" >"$logs/$name.log" 2>&1; then
      tail -n 60 "$logs/$name.log"
      echo "$name found a failing input; it is kept in build/fuzz/findings/$name/" >&2
      return 1
    fi
    grep -E '^#[0-9]+[[:space:]]+DONE' "$logs/$name.log" || tail -n 1 "$logs/$name.log"
    passed=$((passed + 1))
  done
}

native
windows
fuzz
echo
echo "$passed passed, 0 failed"
