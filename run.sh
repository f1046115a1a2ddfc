#!/usr/bin/env bash
# Installs what is missing, builds the program (Release), prepares the movie and starts
# the program. Without a display it runs on a virtual one (Xvfb).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$root/build"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target blobPhysics >/dev/null
"$root/scripts/prepare-data.sh" "$build"

# The program finds its data as "../../../data/" from its working directory.
workdir="$build/app/run"
mkdir -p "$workdir"

source "$root/scripts/display.sh"
ensure_display
if [ -n "$STARTED_XVFB" ]; then
  echo "No display found: running on a virtual display (Xvfb $STARTED_XVFB)."
fi

cd "$workdir"
status=0
"$build/src/blobPhysics" || status=$?
exit "$status"
