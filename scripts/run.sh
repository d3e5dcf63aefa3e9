#!/usr/bin/env bash
# Installs what is missing, builds Grubin in release mode and starts it on the current X display
# (under Wayland, through XWayland). Arguments are handed to the program, "grubin:" links among
# them; while Grubin runs, starting it again hands the links to the running copy.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRUBIN_TESTS=OFF
cmake --build build/release -j "$(nproc)" --target grubin grubin-launcher

exec build/release/app/grubin "$@"
