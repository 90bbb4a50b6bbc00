#!/usr/bin/env bash
# Sanitizer and fuzz checks, built with clang:
#   build-asan  every test of the tree under AddressSanitizer and UBSan;
#   build-fuzz  fuzz_jpeg_sections for JPEG_FUZZ_SECONDS (default 30),
#               fuzz_media_moment for MEDIA_FUZZ_SECONDS (default 20),
#               fuzz_photo_date for PHOTO_FUZZ_SECONDS (default 20),
#               fuzz_xmp_date for XMP_FUZZ_SECONDS (default 20) and
#               fuzz_takeout_json for JSON_FUZZ_SECONDS (default 20), each on a
#               fresh seed corpus of its own.
# Exits non-zero on a failing build or test, or on any fuzzer finding.
# Needs clang, libclang-rt, GoogleTest, cmake and ninja already installed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jpeg_fuzz_seconds=${JPEG_FUZZ_SECONDS:-30}
media_fuzz_seconds=${MEDIA_FUZZ_SECONDS:-20}
photo_fuzz_seconds=${PHOTO_FUZZ_SECONDS:-20}
xmp_fuzz_seconds=${XMP_FUZZ_SECONDS:-20}
json_fuzz_seconds=${JSON_FUZZ_SECONDS:-20}
export CC=clang CXX=clang++

echo "== sanitizer build and tests (build-asan)"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DTOLVANE_SANITIZE=ON -DTOLVANE_BUILD_APP=OFF
cmake --build "$root/build-asan" -j2
ctest --test-dir "$root/build-asan" --output-on-failure -j2

echo "== fuzz build (build-fuzz)"
cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DTOLVANE_FUZZ=ON -DBUILD_TESTING=OFF -DTOLVANE_BUILD_APP=OFF
cmake --build "$root/build-fuzz" -j2 --target fuzz_jpeg_sections make_seed_corpus \
    fuzz_media_moment make_media_seed_corpus fuzz_photo_date make_photo_seed_corpus \
    fuzz_xmp_date make_xmp_seed_corpus fuzz_takeout_json make_takeout_seed_corpus

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# fuzz TARGET SEED_WRITER SECONDS: fuzzes TARGET for SECONDS on the corpus
# SEED_WRITER writes; a finding is kept in build-fuzz/findings. An input
# that takes longer than a second is a finding too: libFuzzer counts its
# -timeout in whole seconds, and every reader's work is bounded to a few
# milliseconds a file (a HEIC that cost 12 s is in the photo corpus).
fuzz() {
    local target=$1 seeds=$2 seconds=$3
    mkdir "$work/$target" "$work/$target-findings"
    "$root/build-fuzz/fuzz/$seeds" "$work/$target"
    echo "== fuzzing $target for ${seconds}s"
    if ! "$root/build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=1 \
        -artifact_prefix="$work/$target-findings/" "$work/$target"; then
        echo "$target found a problem:" >&2
        mkdir -p "$root/build-fuzz/findings"
        cp "$work/$target-findings/"* "$root/build-fuzz/findings/" 2>/dev/null || true
        ls -l "$root/build-fuzz/findings" >&2
        exit 1
    fi
}

fuzz fuzz_jpeg_sections make_seed_corpus "$jpeg_fuzz_seconds"
fuzz fuzz_media_moment make_media_seed_corpus "$media_fuzz_seconds"
fuzz fuzz_photo_date make_photo_seed_corpus "$photo_fuzz_seconds"
fuzz fuzz_xmp_date make_xmp_seed_corpus "$xmp_fuzz_seconds"
fuzz fuzz_takeout_json make_takeout_seed_corpus "$json_fuzz_seconds"
echo "exif checks passed"
