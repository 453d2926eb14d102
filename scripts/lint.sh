#!/usr/bin/env bash
# Checks formatting of every source file, and runs clang-tidy on the files
# changed since the given revision (default: the last commit).
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror $files
base=${1:-HEAD~1}
changed=$(git diff --name-only "$base" -- '*.cpp' | grep -v '^tests/' || true)
if [ -n "$changed" ] && [ -f build/dev/compile_commands.json ]; then
  clang-tidy -p build/dev --quiet $changed
fi
