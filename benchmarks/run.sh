#!/usr/bin/env bash
# Start-up figures of the Windows program under Wine: time until its first
# window is on the screen and painted, peak memory, and the stripped size,
# against a bare Win32 window as the floor and Wine's own notepad as the
# program a user would open instead. Each program given is measured as
# built (its lookups go to the configured host), in a case named after its
# build folder. The tree is also built once more to look up on 127.0.0.1 and
# measured with the lookups answered at once, refused, and black-holed (a
# listener that never answers); that build also marks its way to the first
# frame (platform/win32/timeline.h), and the marks' medians are printed. A
# message box shown on the way is answered at once by the launcher. The first program is also measured on a desktop at
# 150 % (144 pixels an inch, case at-144) against its own launches at 96.
# The cases take turns, round by round, so a drift of
# the machine touches them all alike. Prints figures, judges nothing; not part
# of the tests. Last, large notes are opened and saved through the program and
# through the bare system calls (benchmarks/notes/notes_bench.cpp), and typed
# into while drafts of them are written (benchmarks/drafts/typing_bench.cpp),
# ten years of jrnl are imported, plain and encrypted
# (benchmarks/imports/import_bench.cpp), the lock's crypto on CNG is timed
# (benchmarks/crypto/cng_bench.cpp), and so is the whole unlock
# (benchmarks/crypto/unlock_bench.cpp).
#
#   benchmarks/run.sh [rounds [program.exe ...]]
#
# rounds per case default to 15; the program defaults to build/mingw/Inkmoss.exe.
# Needs scripts/setup.sh to have run. Environment:
#   INKMOSS_BENCH_OUT       folder for the benchmark's own builds (build/bench)
#   INKMOSS_BENCH_LOOPBACK  0 leaves out the loopback build and its cases
#   INKMOSS_BENCH_PORT      loopback port of the lookups (48080)
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
rounds=${1:-15}
programs=("${@:2}")
[ ${#programs[@]} -gt 0 ] || programs=(build/mingw/Inkmoss.exe)
port=${INKMOSS_BENCH_PORT:-48080}
cache=${INKMOSS_CACHE:-/var/cache/inkmoss}
out=${INKMOSS_BENCH_OUT:-build/bench}
loopback=$out/loopback/Inkmoss.exe
with_loopback=${INKMOSS_BENCH_LOOPBACK:-1}
server_pid=
logs=$(mktemp -d /tmp/inkmoss-bench.XXXXXX)

stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
  fi
}

finish() {
  stop_server
  if declare -F inkmoss_wine_cleanup >/dev/null; then
    inkmoss_wine_cleanup
  fi
  rm -rf "$logs"
}
trap finish EXIT

# Wine's notepad is painted once its text area, in the system's window
# colour (white in a fresh prefix), fills the centre of its window.
notepad='C:\windows\system32\notepad.exe'
notepad_face=0xFFFFFF

# A case per program, named after its build folder.
cases=(bare notepad)
for program in "${programs[@]}"; do
  if [ ! -f "$program" ]; then
    echo "$program is missing: build the Windows program first (scripts/test.sh does)" >&2
    exit 1
  fi
  name=$(basename "$(dirname "$(realpath "$program")")")
  if [[ " ${cases[*]} " == *" $name "* ]]; then
    echo "two programs in folders named $name: the cases need distinct names" >&2
    exit 1
  fi
  cases+=("$name")
done
cases+=(at-144)
[ "$with_loopback" = 0 ] || cases+=(answered refused black-holed)

echo "== building the launcher, the bare window and the lookup server"
mkdir -p "$out"
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -s -static benchmarks/startup/launcher.cpp \
  -lpsapi -lwinmm -lgdi32 -o "$out/launcher.exe"
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -s -static -mwindows -I. benchmarks/startup/bare.cpp -o "$out/bare.exe"
# The bare window again with the program's marks, for the way to the first
# frame side by side; its own figures are not the floor's.
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -s -static -mwindows -I. -DINKMOSS_TIMELINE benchmarks/startup/bare.cpp \
  platform/win32/timeline.cpp -o "$out/bare-marked.exe"
g++ -std=c++20 -O2 benchmarks/startup/lookup_server.cpp -o "$out/lookup_server"
if [ "$with_loopback" != 0 ]; then
  echo "== building the program that looks up on 127.0.0.1:$port"
  cmake -S . -B "$out/loopback" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw.cmake \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$cache/mingw" \
    -DINKMOSS_PROFILE_HOST=127.0.0.1 \
    -DINKMOSS_PROFILE_PORT="$port" \
    -DINKMOSS_TIMELINE=ON >"$logs/cmake.log" || { cat "$logs/cmake.log" >&2; exit 1; }
  cmake --build "$out/loopback" --target Inkmoss
fi

start_server() {
  local tries
  "$out/lookup_server" "$1" "$port" >"$logs/server.out" 2>&1 &
  server_pid=$!
  for ((tries = 0; tries < 200; tries++)); do
    grep -q listening "$logs/server.out" && return 0
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.01
  done
  cat "$logs/server.out" >&2
  echo "the lookup server cannot listen on 127.0.0.1:$port (set INKMOSS_BENCH_PORT)" >&2
  exit 1
}

# One launch of the case's program (a Windows path, then the colour of its
# painted face when not Inkmoss's); appends "paint box peak-ws peak-pagefile",
# or -1 four times when the launch failed: one lost launch on a busy shared
# machine should not throw away the rounds before it.
measure() {
  local name=$1 line
  if ! line=$(wine "$out/launcher.exe" "${@:2}" | tr -d '\r'); then
    line='-1 -1 -1 -1'
  fi
  echo "$line" >>"$logs/$name"
}

# As measure, for a program given by its path in this file system.
measure_file() { measure "$1" "$(winepath -w "$2")"; }

# As measure_file, for the loopback build: its marks of the launch are
# added to $logs/marks, each line led by the case's name.
measure_marked() {
  rm -f "$logs/timeline.txt"
  INKMOSS_TIMELINE_FILE=$timeline_file measure_file "$1" "$2"
  if [ -f "$logs/timeline.txt" ]; then
    tr -d '\r' <"$logs/timeline.txt" | sed "s/^/$1 /" >>"$logs/marks"
  fi
}

# The desktop's resolution for the launches that follow: Wine reads it when
# a process starts.
set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
timeline_file=$(winepath -w "$logs/timeline.txt")
# The first start of a prefix, and of notepad in it, pays for work no later
# start repeats.
wine "$out/launcher.exe" "$(winepath -w "$out/bare.exe")" >/dev/null
wine "$out/launcher.exe" "$notepad" "$notepad_face" >/dev/null

echo "== $rounds rounds of: ${cases[*]}"
for ((round = 1; round <= rounds; round++)); do
  measure_file bare "$out/bare.exe"
  measure notepad "$notepad" "$notepad_face"
  for ((i = 0; i < ${#programs[@]}; i++)); do
    measure_file "${cases[i + 2]}" "${programs[i]}"
  done
  set_dpi 144
  measure_file at-144 "${programs[0]}"
  set_dpi 96
  if [ "$with_loopback" != 0 ]; then
    start_server answer
    measure_marked answered "$loopback"
    stop_server
    measure_marked refused "$loopback"
    start_server silent
    measure_marked black-holed "$loopback"
    stop_server
    measure_marked bare-marked "$out/bare-marked.exe"
  fi
  printf '.'
done
echo

# The median of the numbers on standard input (-1 when there are none).
median_of() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print -1; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The median of column $2 of file $1, leaving out the runs without a value.
median() { awk -v c="$2" '$c >= 0 { print $c }' "$1" | median_of; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# The median over the rounds of each round's first paint against that of
# case $1 in the same round: a busy spell of a shared machine then slows
# both sides of a ratio instead of one median.
paired_paint_ratio() {
  paste "$logs/$1" "$logs/$2" | awk '$1 > 0 && $5 > 0 { print $5 / $1 }' | median_of | awk '{ printf "%.2f", $1 }'
}

# How many launches of case $1 failed.
failures() { awk '$1 < 0' "$logs/$1" | wc -l; }

base_ws=$(median "$logs/bare" 3)
base_pagefile=$(median "$logs/bare" 4)
notepad_ws=$(median "$logs/notepad" 3)
row() { printf '%-16s %10s %8s %14s %18s %11s %14s %8s %11s %14s\n' "$@"; }
echo
echo "medians of $rounds runs (box: when the new-version message box appeared; -: none;"
echo "paint/bare and paint/notepad: the median of the rounds' ratios, the others: ratios of the medians)"
row case paint_ms box_ms peak_ws_KiB peak_pagefile_KiB paint/bare paint/notepad ws/bare ws/notepad pagefile/bare
for name in "${cases[@]}"; do
  paint=$(median "$logs/$name" 1)
  box=$(median "$logs/$name" 2)
  ws=$(median "$logs/$name" 3)
  pagefile=$(median "$logs/$name" 4)
  [ "$box" != -1 ] || box=-
  row "$name" "$paint" "$box" "$ws" "$pagefile" \
    "$(paired_paint_ratio bare "$name")" "$(paired_paint_ratio notepad "$name")" \
    "$(ratio "$ws" "$base_ws")" "$(ratio "$ws" "$notepad_ws")" "$(ratio "$pagefile" "$base_pagefile")"
done

echo "goals: paint/bare 1.25 or less and paint/notepad 1.00 or less for ${cases[2]} (96 pixels an inch) and at-144;"
echo "       ws/notepad 1.00 or less"
if [ "$with_loopback" != 0 ]; then
  for name in answered refused black-holed; do
    echo "first paint with the lookups $name against ${cases[2]}: $(paired_paint_ratio "${cases[2]}" "$name")" \
      "(the median of the rounds' ratios; goal 1.05 or less)"
  done
fi

echo
echo "first paint at 144 pixels an inch against 96, ${cases[2]}: $(paired_paint_ratio "${cases[2]}" at-144)" \
  "(the median of the rounds' ratios; goal 1.10 or less)"

for name in "${cases[@]}"; do
  n=$(failures "$name")
  [ "$n" -eq 0 ] || echo "$name: $n of $rounds launches failed and are left out"
done

if [ -s "$logs/marks" ]; then
  echo
  echo "the way to the first frame of the loopback build, and of the bare window"
  echo "marked the same: medians of the marks, ms after the process was created"
  echo "(platform/win32/timeline.h; -: a step the bare window has not)"
  printf '%-40s %10s %10s %12s %10s\n' mark answered refused black-holed bare
  cut -d' ' -f3- "$logs/marks" | awk '!seen[$0]++' | while IFS= read -r mark; do
    printf '%-40s' "$mark"
    for name in answered refused black-holed bare-marked; do
      printf ' %10s' "$(awk -v c="$name" -v m="$mark" '{ n = $1; v = $2; $1 = ""; $2 = ""; sub(/^  /, "") } n == c && $0 == m { print v }' "$logs/marks" | median_of | sed 's/^-1$/-/')"
    done
    echo
  done
fi

echo
echo "stripped sizes in bytes"
printf '%-16s %10s\n' bare "$(stat -c %s "$out/bare.exe")"
for ((i = 0; i < ${#programs[@]}; i++)); do
  x86_64-w64-mingw32-strip -o "$logs/stripped.exe" "${programs[i]}"
  printf '%-16s %10s\n' "${cases[i + 2]}" "$(stat -c %s "$logs/stripped.exe")"
done
echo "goal for the program: 1,200,000 bytes or less, libsodium included"

# A benchmark of the Windows build under Wine, its figures as printed.
wine_bench() {
  local exe=build/mingw/$1
  shift
  if [ -f "$exe" ]; then
    wine "$exe" "$@" | tr -d '\r'
  else
    echo "$exe is missing: build the Windows program first (scripts/test.sh does)" >&2
  fi
}

# Large notes: opening and saving through the program against ReadFile of
# UTF-16 + SetWindowTextW and GetWindowTextW + temporary file, flush and move
# on the same text area, 1 MiB and 10 MiB, in turns; an encrypted save against
# the same bare calls sealing the UTF-16; the font command on 1 MiB.
echo
echo "note documents, medians of $rounds rounds (ratio: program / bare calls)"
wine_bench notes_bench.exe "$rounds"

# Typing into large notes while their drafts are written, against the same
# typing with drafts off: keystroke-to-paint latency.
echo
wine_bench typing_bench.exe

# The journal over ten years of notes: the list after the window is asked
# for, the index read, and each keystroke of a search once it is; first
# without a title cache, then as the next start finds the notes and cache.
echo
wine_bench journal_bench.exe
echo
wine_bench journal_bench.exe --again

# "导入" of 3,650 jrnl entries, one a day for ten years: the export read
# and every note written, plain (goal 5 s) and encrypted (goal 10 s).
echo
wine_bench import_bench.exe 3650 "$rounds"

# The lock's cost on CNG: the key derivation an unlock waits for, and
# sealing and opening large notes.
echo
wine_bench cng_bench.exe "$rounds"

# The whole unlock as the user waits for it, Enter to the main window, for
# a key block of each version; the key's moment and the peak memory too.
echo
wine_bench unlock_bench.exe "$rounds"
