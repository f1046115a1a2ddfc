#!/usr/bin/env bash
# Makes sure the data folder holds the movie and its truth file, written by the movie tool
# of the given build folder. The generated movie is made when missing and made again when
# the tool is newer; a movie put there by hand is never overwritten.
#   scripts/prepare-data.sh <build folder>
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:?usage: prepare-data.sh <build folder>}"
tool="$build/tools/make_movie"
movie="$root/data/city02BIG.mov"
truth="$root/data/city02BIG.truth.csv"
stamp="$root/data/.city02BIG.generated"  # checksum of the movie the tool wrote

generated_movie() {
  [ -f "$stamp" ] && [ "$(md5sum < "$movie" | cut -d' ' -f1)" = "$(cat "$stamp")" ]
}

if [ -s "$movie" ] && ! generated_movie; then
  echo "data/city02BIG.mov was not made by the movie tool: kept as it is (tests that compare with the generated scene need the generated movie)"
  exit 0
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target make_movie >/dev/null

if [ -s "$movie" ] && [ -s "$truth" ] && [ "$movie" -nt "$tool" ] && [ "$truth" -nt "$tool" ]; then
  exit 0
fi
mkdir -p "$root/data"
"$tool" "$movie"
md5sum < "$movie" | cut -d' ' -f1 > "$stamp"
