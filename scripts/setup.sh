#!/usr/bin/env bash
# Installs everything the native, Windows and fuzz builds, their tests and the
# release package need: Debian packages, the zh_CN.UTF-8 locale, MinGW builds
# of GoogleTest, libyaml and libsodium in a cache outside the source tree, and an
# initialised Wine prefix.
# Safe to run again: every step checks first and skips what is already there.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
cache=${INKMOSS_CACHE:-/var/cache/inkmoss}
prefix=$cache/mingw
toolchain=$root/cmake/toolchain-mingw.cmake
export DEBIAN_FRONTEND=noninteractive

packages=(
  cmake ninja-build g++ clang llvm libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
  wine wine64 fonts-wine
  xvfb openbox x11-utils xdotool imagemagick
  locales fontconfig fonts-wqy-microhei
  libxrender1 libxrandr2 libxi6 libxcursor1 libxcomposite1 libxinerama1
  libxfixes3 libxxf86vm1
  dpkg-dev zip python3 autoconf automake libtool
  libssl-dev libgnutls30 libsodium-dev argon2
  chromium
  nlohmann-json3-dev libyaml-dev
)
src_list=/etc/apt/sources.list.d/inkmoss-deb-src.sources
src_one_line=/etc/apt/sources.list.d/inkmoss-deb-src.list

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

step() { printf '\n== %s\n' "$*"; }

missing_packages() {
  local p
  for p in "${packages[@]}"; do
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = installed ] || echo "$p"
  done
}

# A stamp records what a cached build was made with (a package version, the
# toolchain file); when that changes the build is redone.
stamp_text() { printf '%s\n' "$@" "$(sha256sum "$toolchain" | cut -d' ' -f1)"; }
is_current() { [ -f "$1" ] && [ "$(cat "$1")" = "$(stamp_text "${@:2}")" ]; }

has_source_index() { [ -n "$(apt-cache showsrc libsodium 2>/dev/null)" ]; }

# deb-src entries mirroring the machine's own Debian entries, so the archive
# used for sources is whatever this machine is already set up to use.
write_source_entries() {
  local f
  if compgen -G '/etc/apt/sources.list.d/*.sources' >/dev/null; then
    for f in /etc/apt/sources.list.d/*.sources; do
      [ "$f" = "$src_list" ] && continue
      awk '
        function flush() { if (keep) printf "%s\n", stanza; stanza = ""; keep = 0 }
        /^[[:space:]]*$/ { flush(); next }
        /^Types:/ { $0 = "Types: deb-src" }
        /^URIs:/ && /\/debian(-security)?\/?([[:space:]]|$)/ { keep = 1 }
        { stanza = stanza $0 "\n" }
        END { flush() }' "$f"
    done | as_root tee "$src_list" >/dev/null
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -n -E 's|^[[:space:]]*deb[[:space:]]+(.*/debian(-security)?/?[[:space:]].*)|deb-src \1|p' \
      /etc/apt/sources.list | as_root tee "$src_one_line" >/dev/null
  fi
  [ -s "$src_list" ] || as_root rm -f "$src_list"
  [ -s "$src_one_line" ] || as_root rm -f "$src_one_line"
}

install_packages() {
  local missing need_sources=0
  mapfile -t missing < <(missing_packages)
  if { ! is_current "$prefix/.libsodium.stamp" libsodium "$sodium_recipe" || ! is_current "$prefix/.libyaml.stamp" libyaml "$yaml_recipe"; } &&
    ! has_source_index; then
    need_sources=1
  fi
  if [ "${#missing[@]}" -eq 0 ] && [ "$need_sources" -eq 0 ]; then
    echo "all packages present"
    return
  fi
  [ "$need_sources" -eq 0 ] || write_source_entries
  as_root apt-get update
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "installing: ${missing[*]}"
    as_root apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# Newest first. The archive may list a version in its index yet no longer
# serve its files, so each one is a candidate rather than a promise.
source_versions() {
  apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -rVu
}

# Fetches the newest source of package $1 that the archive still serves into
# $cache/src/$1; prints the version.
fetch_source() {
  local package=$1 version
  rm -rf "${cache:?}/src/$package"
  mkdir -p "$cache/src/$package"
  for version in $(source_versions "$package"); do
    if (cd "$cache/src/$package" && apt-get source "$package=$version" >&2); then
      echo "$version"
      return
    fi
    rm -rf "${cache:?}/src/$package/"*
  done
  echo "could not fetch the source of $package" >&2
  return 1
}

make_locale() {
  if grep -qix 'zh_CN.utf8' < <(locale -a); then
    echo "zh_CN.UTF-8 present"
    return
  fi
  as_root sed -i -E 's/^#[[:space:]]*(zh_CN\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  grep -qx 'zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen
}

mingw_cmake() {
  local src=$1 build=$2
  shift 2
  cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_MESSAGE=NEVER \
    "$@"
  cmake --build "$build"
  cmake --install "$build"
}

build_googletest() {
  local version stamp=$prefix/.googletest.stamp
  version=$(dpkg-query -W -f='${Version}' googletest)
  if is_current "$stamp" "$version"; then
    echo "GoogleTest $version already built"
    return
  fi
  rm -rf "$cache/build/googletest"
  mingw_cmake /usr/src/googletest "$cache/build/googletest" \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
  stamp_text "$version" >"$stamp"
}

# The JSON library is headers only; the Windows build gets a copy of them in
# the cache, since /usr/include on its path would shadow MinGW's own headers.
stage_json_headers() {
  local version stamp=$prefix/.nlohmann-json.stamp
  version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)
  if is_current "$stamp" "$version"; then
    echo "nlohmann-json $version already staged"
    return
  fi
  rm -rf "$prefix/include/nlohmann"
  mkdir -p "$prefix/include"
  cp -r /usr/include/nlohmann "$prefix/include/nlohmann"
  stamp_text "$version" >"$stamp"
}

# libyaml, the C parser Debian packages, built for MinGW from Debian's
# source package: a few small files and no exceptions, so the program stays
# small. It reads an import once, as the program's other readers of exports
# do, and is built for size as they are (-Os).
yaml_recipe='Os'
build_libyaml() {
  local stamp=$prefix/.libyaml.stamp fetched src
  if is_current "$stamp" libyaml "$yaml_recipe"; then
    echo "libyaml already built"
    return
  fi
  rm -rf "$cache/build/libyaml"
  fetched=$(fetch_source libyaml) || return 1
  src=$(find "$cache/src/libyaml" -mindepth 1 -maxdepth 1 -type d -name 'libyaml-*')
  echo "building libyaml $fetched from $src"
  mingw_cmake "$src" "$cache/build/libyaml" -DBUILD_TESTING=OFF -DINSTALL_CMAKE_DIR=lib/cmake/yaml \
    -DCMAKE_C_FLAGS_RELEASE='-Os -DNDEBUG'
  stamp_text libyaml "$yaml_recipe" >"$stamp"
}

# Argon2id for the Windows program. The package's own tests are kept beside
# it: the project's tests read libsodium's published vectors from them.
# The program calls nothing of libsodium but Argon2id, yet sodium_init picks
# an implementation of every primitive, and so links them all: curve25519's
# tables alone weigh some 70 KB. Here it picks for Argon2id and the BLAKE2b
# beneath it only; every other primitive keeps its portable implementation,
# still correct should anything call it. With each function in a section of
# its own the program's link keeps only what Argon2id reaches.
sodium_recipe='argon2id-pickers function-sections'
build_libsodium() {
  local stamp=$prefix/.libsodium.stamp fetched src
  if is_current "$stamp" libsodium "$sodium_recipe"; then
    echo "libsodium already built"
    return
  fi
  rm -rf "$cache/build/libsodium"
  fetched=$(fetch_source libsodium)
  src=$(find "$cache/src/libsodium" -mindepth 1 -maxdepth 1 -type d -name 'libsodium-*')
  echo "building libsodium $fetched from $src"
  pick_for_argon2id_only "$src/src/libsodium/sodium/core.c"
  # Debian's source carries no generated configure script: its own build
  # makes one, and so does this.
  (cd "$src" && autoreconf -fi)
  # Objects of an earlier recipe are older than the source just fetched
  # only by chance: the build starts clean.
  rm -rf "${cache:?}/build/libsodium"
  mkdir -p "$cache/build/libsodium"
  (cd "$cache/build/libsodium" &&
    "$src/configure" --host=x86_64-w64-mingw32 --prefix="$prefix" --disable-shared --enable-static \
      --disable-dependency-tracking --with-pic=no CFLAGS='-O2 -ffunction-sections -fdata-sections' &&
    make -j"$(nproc)" &&
    make install)
  stamp_text libsodium "$sodium_recipe" >"$stamp"
}

# Leaves out of sodium_init ($1, libsodium's core.c) the four pickers of
# primitives the program never calls; fails unless exactly those four lines
# went, so a newer source that moved them stops the build instead of
# linking them again unnoticed.
pick_for_argon2id_only() {
  local core=$1 unused='_crypto_(onetimeauth_poly1305|scalarmult_curve25519|stream_chacha20|stream_salsa20)_pick_best_implementation\(\);'
  local before after
  before=$(wc -l <"$core")
  sed -i -E "/^[[:space:]]*${unused}[[:space:]]*\$/d" "$core"
  after=$(wc -l <"$core")
  if [ $((before - after)) -ne 4 ] || grep -qE "$unused" "$core"; then
    echo "sodium_init in $core is not as expected: its pickers could not be limited to Argon2id's" >&2
    return 1
  fi
}

init_wine_prefix() {
  # Sourcing starts a private X server, initialises the prefix when it is
  # new, and leaves it ready; nothing of it needs to outlive this script.
  # shellcheck source=scripts/wine-env.sh
  source "$here/wine-env.sh"
  inkmoss_wine_cleanup
}

step "Debian packages"
install_packages
step "Locale"
make_locale
as_root mkdir -p "$cache"
as_root chown "$(id -u):$(id -g)" "$cache"
mkdir -p "$prefix"
step "GoogleTest for MinGW"
build_googletest
step "nlohmann-json for MinGW"
stage_json_headers
step "libyaml for MinGW"
build_libyaml
step "libsodium for MinGW"
build_libsodium
step "Wine prefix"
init_wine_prefix

step "Ready"
cat <<EOF
cache:            $cache
MinGW libraries:  $prefix (include/, lib/, lib/cmake/GTest, libsodium.a)
MinGW zlib:       /usr/x86_64-w64-mingw32 (Debian's libz-mingw-w64-dev)
Wine prefix:      $WINEPREFIX
toolchain file:   $toolchain
EOF
