#!/usr/bin/env bash
# Installs what is missing, builds everything, prepares the movie and runs every test, then
# the shut-down test again under AddressSanitizer and LeakSanitizer.
# Tests that need a display use the current one, or a virtual one (Xvfb) started here.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$root/build"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)"
"$root/scripts/prepare-data.sh" "$build"

source "$root/scripts/display.sh"
ensure_display
export LIBGL_ALWAYS_SOFTWARE=1

cd "$build"
ctest --output-on-failure --parallel "$(nproc)"

# The shut-down test once more, built with AddressSanitizer and run with LeakSanitizer on:
# only the targets it needs, in a tree of their own.
asan="$root/build-asan"
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=address
cmake --build "$asan" --parallel "$(nproc)" --target app_shutdown_test
ctest --test-dir "$asan" --output-on-failure --parallel "$(nproc)" --tests-regex '^Shutdown\.'
