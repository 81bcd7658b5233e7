#!/usr/bin/env bash
# Runs every fuzz target in a folder for a bounded time each, two at a time.
# Any crash, leak or sanitizer report fails the run.
set -uo pipefail
dir=$1; seconds=$2; parallel=${FUZZ_JOBS:-2}
[ -d "$dir" ] || { echo "fuzz: no targets"; exit 0; }
shopt -s nullglob
targets=("$dir"/fuzz-*)
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets"; exit 0; }
seeds_root="$(cd "$(dirname "$0")/.." && pwd)/fuzz/corpus"
results=$(mktemp -d)

run_one() {
  local t=$1 name corpus
  name=$(basename "$t")
  corpus=$(mktemp -d)
  [ -d "$seeds_root/${name#fuzz-}" ] && cp -r "$seeds_root/${name#fuzz-}"/. "$corpus"/ 2>/dev/null
  if "$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "$corpus" >"$results/$name.log" 2>&1; then
    echo "fuzz: $name ok ($(grep -c . "$results/$name.log") log lines)"
  else
    echo "fuzz: $name FAILED"; tail -n 40 "$results/$name.log"; touch "$results/$name.failed"
  fi
  rm -rf "$corpus"
}

running=0
for t in "${targets[@]}"; do
  [ -x "$t" ] || continue
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then wait -n; running=$((running - 1)); fi
done
wait
fail=0
compgen -G "$results/*.failed" >/dev/null && fail=1
rm -rf "$results"
exit $fail
