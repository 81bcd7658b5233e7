#!/usr/bin/env bash
# Runs every fuzz target in a folder for a bounded time each, two at a time.
# Any crash, leak or sanitizer report fails the run.
set -euo pipefail
dir=$1; seconds=$2
[ -d "$dir" ] || { echo "fuzz: no targets"; exit 0; }
shopt -s nullglob
targets=("$dir"/fuzz-*)
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets"; exit 0; }
fail=0
for t in "${targets[@]}"; do
  [ -x "$t" ] || continue
  name=$(basename "$t")
  corpus=$(mktemp -d)
  seeds="$(dirname "$0")/../fuzz/corpus/${name#fuzz-}"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/ 2>/dev/null || true
  if "$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "$corpus" >"$corpus.log" 2>&1; then
    echo "fuzz: $name ok ($(grep -c . "$corpus.log") log lines)"
  else
    echo "fuzz: $name FAILED"; tail -n 40 "$corpus.log"; fail=1
  fi
  rm -rf "$corpus" "$corpus.log"
done
exit $fail
