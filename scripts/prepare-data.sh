#!/usr/bin/env bash
# Makes sure the data folder holds the movie and its truth file, written by the movie tool
# of the given build folder: they are made when missing or older than the tool.
#   scripts/prepare-data.sh <build folder>
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:?usage: prepare-data.sh <build folder>}"
tool="$build/tools/make_movie"
movie="$root/data/city02BIG.mov"
truth="$root/data/city02BIG.truth.csv"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target make_movie >/dev/null

if [ -s "$movie" ] && [ -s "$truth" ] && [ "$movie" -nt "$tool" ] && [ "$truth" -nt "$tool" ]; then
  exit 0
fi
mkdir -p "$root/data"
"$tool" "$movie"
