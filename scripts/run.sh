#!/usr/bin/env bash
# Installs what is missing, builds Grubin in release mode and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRUBIN_TESTS=OFF
cmake --build build/release -j "$(nproc)"

if [ -x build/release/app/grubin ]; then
  exec build/release/app/grubin "$@"
fi
echo "Grubin has no desktop program yet; built:"
find build/release -maxdepth 3 -type f \( -name '*.a' -o -perm -u+x \) ! -path '*/CMakeFiles/*' -printf '  %P\n' | sort
