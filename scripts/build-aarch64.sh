#!/usr/bin/env bash
# Builds the whole program for 64-bit ARM phones on an x86 Debian machine,
# without containers and without touching the host's own packages: the
# arm64 -dev packages kiv links against are unpacked into a sysroot of their
# own (mmdebstrap, extract only, nothing run), and Debian's cross compiler
# builds against it.
#   scripts/build-aarch64.sh [BUILD_DIR] [JOBS]   (default build-aarch64, 3)
# The result is BUILD_DIR/bin/kiv; the sysroot stays in BUILD_DIR/sysroot
# and is made again only when that list of packages changes.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-aarch64}
jobs=${2:-3}
case "$build" in /*) ;; *) build="$here/$build" ;; esac
sysroot="$build/sysroot"

# The libraries kiv links against are the -dev packages of packages.txt, so
# what is added there for the host reaches this build by itself; the C and
# C++ libraries come on top, and the clang sanitizer runtime is left out.
mapfile -t packages < <(
  { echo libc6-dev; echo libstdc++-12-dev
    sed -e 's/#.*//' -e 's/[[:space:]]//g' "$here/packages.txt" | grep -e '-dev$' | grep -v '^libclang-rt-'
  } | sort -u)

need=()
command -v aarch64-linux-gnu-g++ >/dev/null || need+=(g++-aarch64-linux-gnu)
command -v mmdebstrap >/dev/null || need+=(mmdebstrap)
command -v pkg-config >/dev/null || need+=(pkg-config)
if [ ${#need[@]} -gt 0 ]; then
  echo "build-aarch64: installing ${need[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${need[@]}"
fi

wanted="${packages[*]}"
if [ ! -f "$sysroot/.kiv-packages" ] || [ "$(cat "$sysroot/.kiv-packages")" != "$wanted" ]; then
  echo "build-aarch64: unpacking ${#packages[@]} arm64 packages and their dependencies into $sysroot"
  rm -rf "$sysroot"
  mkdir -p "$build"
  # The host's own apt sources, so that the sysroot comes from the same
  # release and mirror as everything else on this machine.
  sources=()
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [ -s "$f" ] && sources+=("$f")
  done
  mmdebstrap --quiet --variant=extract --arch=arm64 \
    --include="$(IFS=,; echo "${packages[*]}")" \
    "$(. /etc/os-release && echo "$VERSION_CODENAME")" "$sysroot" "${sources[@]}"
  echo "$wanted" >"$sysroot/.kiv-packages"
fi

export PKG_CONFIG_SYSROOT_DIR="$sysroot"
export PKG_CONFIG_LIBDIR="$sysroot/usr/lib/aarch64-linux-gnu/pkgconfig:$sysroot/usr/share/pkgconfig"
export PKG_CONFIG_PATH=
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_BENCH=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-aarch64-linux-gnu.cmake" -DKIV_SYSROOT="$sysroot" >/dev/null
cmake --build "$build" -j "$jobs" --target kiv
file "$build/bin/kiv"
# It loads its libraries and starts on the emulated CPU.
if command -v qemu-aarch64 >/dev/null; then
  qemu-aarch64 -L "$sysroot" "$build/bin/kiv" --version
fi
