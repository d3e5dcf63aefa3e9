#!/usr/bin/env bash
# Remakes po/grubin.pot from the keys the program looks up (L10nTable.inc) and English's texts
# (the msgstr of po/en.po, whose msgid follow them), then merges every other catalogue with it:
# a new text comes in untranslated, a changed one fuzzy, as gettext's tools do.
# Usage: scripts/update-translations.sh [BUILD_DIR]   (default build/dev)
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build/dev}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug
fi
cmake --build "$build" --target grubin-po-template
"$build/app/grubin-po-template" po

for catalogue in po/*.po; do
  [ "$catalogue" = po/en.po ] && continue
  msgmerge --quiet --update --backup=none --no-wrap "$catalogue" po/grubin.pot
done
