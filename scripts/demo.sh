#!/usr/bin/env bash
# Runs the player on a music folder: MUSIC if given, else the generated demo
# library, else ~/Music. Relative folders are the player's to resolve.
set -euo pipefail
build=$1; music=$2; demo=$3
if [ -z "$music" ]; then
  if [ -x "$build/bin/kiv-demo-library" ]; then
    [ -d "$demo" ] || "$build/bin/kiv-demo-library" "$demo"
    music=$demo
  else
    music="$HOME/Music"
  fi
fi
echo "demo: playing $music"
exec "$build/bin/kiv" --music "$music"
