#!/usr/bin/env bash
# Fails when a C++ file of the tree does not match .clang-format. The files
# are the repository's when there is one, else (a source tarball) those
# below the source folders.
set -euo pipefail
cd "$(dirname "$0")/.."
if command -v git >/dev/null 2>&1 && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h'
else
    find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 clang-format --dry-run --Werror
echo "format check passed"
