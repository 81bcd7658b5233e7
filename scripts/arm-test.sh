#!/usr/bin/env bash
# Builds the drawing kernels and their tests for 64-bit and 32-bit ARM with
# Debian's cross compilers and runs them under qemu-user, so the NEON loops
# are checked on every run, not only on a phone.
#   scripts/arm-test.sh [BUILD_ROOT] [JOBS]     (default build-arm, 3)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-build-arm}
jobs=${2:-3}
case "$root" in /*) ;; *) root="$here/$root" ;; esac

for target in aarch64-linux-gnu arm-linux-gnueabihf; do
  for tool in "$target-g++" "qemu-${target%%-*}"; do
    if ! command -v "$tool" >/dev/null; then
      echo "test-arm: $tool is missing (make setup installs it)" >&2
      exit 1
    fi
  done
done

for target in aarch64-linux-gnu arm-linux-gnueabihf; do
  dir="$root/$target"
  start=$SECONDS
  cmake -S "$here/cmake/arm-kernels" -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-$target.cmake" >/dev/null
  cmake --build "$dir" -j "$jobs" >"$dir/build.log" 2>&1 || { cat "$dir/build.log" >&2; exit 1; }
  (cd "$dir" && ctest --output-on-failure --timeout 300)
  echo "test-arm: $target passed under qemu in $((SECONDS - start)) s"
done
