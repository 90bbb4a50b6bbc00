#!/usr/bin/env bash
# The photo readers' figures (tolvane-cli --more-formats):
#   - bytes read per file by format (tolvane-bench-photos), on a mixed tree of
#     COUNT files from the tests' photo writer, and copies of the real files
#     in REAL_FOLDER when one is given;
#   - the tree's time per file, tolvane-cli --more-formats (mode 1, in place)
#     against exiftool '-FileName<DateTimeOriginal', each on its own copy of
#     the tree, warm cache; tolvane-cli as the median of 3 runs.
#   scripts/bench_photos.sh [COUNT [REAL_FOLDER]]     (default 1000 files)
# BUILD names the build folder (default build-bench, Release).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD:-$root/build-bench}
count=${1:-1000}
real=${2:-}
command -v exiftool >/dev/null || { echo "exiftool is needed (libimage-exiftool-perl)" >&2; exit 2; }

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BENCH=ON \
        -DBUILD_TESTING=OFF -DTOLVANE_BUILD_APP=OFF >/dev/null
fi
cmake --build "$build" -j2 --target tolvane-cli tolvane-bench-photos tolvane-bench-photo-tree >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state
"$build/bench/tolvane-bench-photo-tree" "$work/tree" "$count" ${real:+"$real"}
files=$(find "$work/tree" -type f | wc -l)
"$build/bench/tolvane-bench-photos" "$work/tree"

# times COPY COMMAND...: the command's wall, user and system seconds on a
# fresh copy of the tree (read once before, so the cache is warm).
times_of() {
    local copy=$1
    shift
    rm -rf "$copy"
    cp -a "$work/tree" "$copy"
    find "$copy" -type f -exec cat {} + >/dev/null
    local TIMEFORMAT='%R %U %S'
    { time "$@" >/dev/null 2>&1; } 2>&1 | tail -n 1
}

runs=()
for _ in 1 2 3; do
    runs+=("$(times_of "$work/run" "$build/src/cli/tolvane-cli" --more-formats --jobs 0 "$work/run")")
done
tolvane=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p)
renamed=$(find "$work/run" -type f -name '20*' | wc -l)
exiftool=$(times_of "$work/exiftool" exiftool -q -q -r '-FileName<DateTimeOriginal' \
    -d '%Y%m%d_%H%M%S%%-c.%%e' "$work/exiftool")
exif_renamed=$(find "$work/exiftool" -type f -name '20*' | wc -l)

awk -v f="$files" -v t="$tolvane" -v e="$exiftool" -v r="$renamed" -v x="$exif_renamed" \
    -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
    split(t, a, " "); split(e, b, " ")
    printf "mixed tree of %d photos, per file, warm cache (load %s):\n", f, load
    printf "- tolvane-cli --more-formats            %9.1f us wall, %9.1f us CPU (%d renamed)\n",
        a[1] * 1e6 / f, (a[2] + a[3]) * 1e6 / f, r
    printf "- exiftool -FileName<DateTimeOriginal   %9.1f us wall, %9.1f us CPU (%d renamed)\n",
        b[1] * 1e6 / f, (b[2] + b[3]) * 1e6 / f, x
    printf "- tolvane-cli is %.0f times faster (wall), %.0f times (CPU)\n",
        b[1] / a[1], (b[2] + b[3]) / (a[2] + a[3])
}'
