#!/usr/bin/env bash
# Builds everything and runs every test: the format check, the unit and
# window tests, the reader's tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, a bounded fuzzing run, and the benchmark as a
# smoke test, and the Debian package with its checks.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/format_check.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2

bash scripts/exif_checks.sh
bash scripts/bench.sh --smoke
bash scripts/package_check.sh --no-install
