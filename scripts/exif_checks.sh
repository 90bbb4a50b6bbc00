#!/usr/bin/env bash
# Sanitizer and fuzz checks, built with clang:
#   build-asan  every test of the tree under AddressSanitizer and UBSan;
#   build-fuzz  fuzz_jpeg_sections for FUZZ_SECONDS (default 60) on a fresh
#               copy of the seed corpus.
# Exits non-zero on a failing build or test, or on any fuzzer finding.
# Needs clang, libclang-rt, GoogleTest, cmake and ninja already installed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fuzz_seconds=${FUZZ_SECONDS:-60}
export CC=clang CXX=clang++

echo "== sanitizer build and tests (build-asan)"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DTOLVANE_SANITIZE=ON -DTOLVANE_BUILD_APP=OFF
cmake --build "$root/build-asan" -j2
ctest --test-dir "$root/build-asan" --output-on-failure -j2

echo "== fuzz build (build-fuzz)"
cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DTOLVANE_FUZZ=ON -DBUILD_TESTING=OFF -DTOLVANE_BUILD_APP=OFF
cmake --build "$root/build-fuzz" -j2 --target fuzz_jpeg_sections make_seed_corpus

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/findings"
"$root/build-fuzz/fuzz/make_seed_corpus" "$work/corpus"

echo "== fuzzing for ${fuzz_seconds}s"
# close_fd_mask=2: the reader's two texts on standard error are expected noise;
# the fuzzer and the sanitizers keep their own copy of standard error.
if ! "$root/build-fuzz/fuzz/fuzz_jpeg_sections" -max_total_time="$fuzz_seconds" -close_fd_mask=2 \
    -artifact_prefix="$work/findings/" "$work/corpus"; then
    echo "fuzz_jpeg_sections found a problem:" >&2
    mkdir -p "$root/build-fuzz/findings"
    cp "$work/findings/"* "$root/build-fuzz/findings/" 2>/dev/null || true
    ls -l "$root/build-fuzz/findings" >&2
    exit 1
fi
echo "exif checks passed"
