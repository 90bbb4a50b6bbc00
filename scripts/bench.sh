#!/usr/bin/env bash
# The rename benchmark: builds in Release, makes a deterministic photo tree,
# and times in one run, each on its own fresh hard-linked copy of the tree,
# tolvane-cli renaming in place (mode 1) and copying (--save), the system-call
# floor, "exiv2 mv" and exiftool. Prints the medians as a table, and the bytes
# the video reader takes per video (a 2 GiB MP4 with its movie box at the end,
# and the tree's videos).
#
#   scripts/bench.sh            the comparison on 10,000 files in 100 folders
#   scripts/bench.sh --scaling  tolvane-cli and the floor at 1,000, 10,000, 100,000 files; run,
#                               dry run and undo of 1,000,000 files (--million); then all files
#                               on one moment against distinct moments
#   scripts/bench.sh --one-moment  only the one-moment part of --scaling
#   scripts/bench.sh --ties     trees whose shot moments tie, the copy run against cp -p and
#                               sync -f, the dry run, the undo of a run, cold-cache runs (as
#                               root), each against its peer (the ratio of the medians, and
#                               the median of each repetition's own ratio); the journal's
#                               syncs per 10,000 files (with strace)
#   scripts/bench.sh --together the tree with half its JPEGs given a second half and two
#                               sidecars (NAME.xmp, STEM.xmp): tolvane-cli --video against
#                               tolvane-cli --video --keep-together, per file of the tree
#                               and per file renamed; and the same two on the tree as it is
#   scripts/bench.sh --options  --more-dates against without on the comparison tree and on
#                               a tree whose files are all dated by a JSON or XMP sidecar;
#                               --order shot against without on the ties' burst tree
#   scripts/bench.sh --import   a first copy run into date folders with --skip-copied against
#                               the plain copy run, and a second one over the same files; then
#                               the scale rows (below)
#   scripts/bench.sh --import-scale  a second import of 2,000 same-size files without a
#                               content date against the first, and one photo into a save
#                               folder whose 100 journals list 10,000 copies each
#   scripts/bench.sh --share    800 JPEGs renamed in place through a delay layer that adds 2 ms to
#                               each open, read and listing (a slow share; needs libfuse3 and the
#                               layer's source, SLOWFS_C): the sequential floor, the default
#                               look-ahead, --jobs 16; skipped where FUSE cannot be used
#   scripts/bench.sh --smoke    a tiny tree, one repetition (CI: must complete)
#
# Options:
#   --files N      files in the tree (default 10000)
#   --folders N    event folders (default: files / 100)
#   --seed N       seed of the tree (default 1)
#   --reps N       timed repetitions per run, after one untimed warm-up (default 5)
#   --slice N      files given to exiftool and to the copy run (default 1000;
#                  0 = the whole tree); their figures are per file
#   --sizes "A B"  tree sizes of the scaling run (default "1000 10000 100000")
#   --million N    files of the scaling run's large tree (default 1000000; 0 = none)
#   --full-data    write the image and video data out in full (a 10,000-file
#                  tree then takes about 25 GB) instead of leaving it a hole
#   --no-peers     leave out exiv2 and exiftool
#   --no-install   install nothing; fail when a tool is missing
#   --out DIR      trees, work copies and results (default out/bench)
#
# Trees are kept under DIR/trees and reused while their parameters match.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build-bench"
OUT="$ROOT/out/bench"
FILES=10000
FOLDERS=
SEED=1
REPS=5
SLICE=1000
SIZES="1000 10000 100000"
MILLION=1000000
FILL=hole
ACTION=compare
PEERS=1
INSTALL=1
WARMUP=1
# The engine reads a JPEG through a C stream; its buffer is one file-system
# block. A reader that never touches the image data reads at most the head
# plus this.
READ_BUFFER=4096

usage() { sed -n '2,46p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; }
die() { echo "bench: $*" >&2; exit 1; }
need_number() { [[ $2 =~ ^[0-9]+$ ]] || die "$1 needs a number, not '$2'"; }

while (($#)); do
  case $1 in
    --smoke) ACTION=smoke ;;
    --scaling) ACTION=scaling ;;
    --ties) ACTION=ties ;;
    --one-moment) ACTION=one-moment ;;
    --together) ACTION=together ;;
    --options) ACTION=options ;;
    --import) ACTION=import ;;
    --import-scale) ACTION=import-scale ;;
    --share) ACTION=share ;;
    --files) need_number "$1" "${2-}"; FILES=$2; shift ;;
    --folders) need_number "$1" "${2-}"; FOLDERS=$2; shift ;;
    --seed) need_number "$1" "${2-}"; SEED=$2; shift ;;
    --reps) need_number "$1" "${2-}"; REPS=$2; shift ;;
    --slice) need_number "$1" "${2-}"; SLICE=$2; shift ;;
    --sizes) SIZES=${2-}; shift ;;
    --million) need_number "$1" "${2-}"; MILLION=$2; shift ;;
    --full-data) FILL=data ;;
    --no-peers) PEERS=0 ;;
    --no-install) INSTALL=0 ;;
    --out) OUT=$(realpath -m "${2-}"); shift ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
  shift
done

if [[ $ACTION == smoke ]]; then
  FILES=50 REPS=1 WARMUP=0 SLICE=0
  # The smoke run installs no peer; it times those that are present.
  command -v exiv2 >/dev/null && command -v exiftool >/dev/null || PEERS=0
fi
((REPS >= 1)) || die "--reps must be at least 1"

# ---------------------------------------------------------------- set-up

install_tools() {
  local -a missing=()
  command -v cmake >/dev/null || missing+=(cmake)
  command -v ninja >/dev/null || missing+=(ninja-build)
  command -v g++ >/dev/null || missing+=(g++)
  if ((PEERS)); then
    command -v exiv2 >/dev/null || missing+=(exiv2)
    command -v exiftool >/dev/null || missing+=(libimage-exiftool-perl)
  fi
  ((${#missing[@]})) || return 0
  ((INSTALL)) || die "missing: ${missing[*]} (and --no-install was given)"
  local sudo=
  ((EUID == 0)) || sudo=sudo
  echo "bench: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

build() {
  echo "bench: building Release in $BUILD"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BENCH=ON \
    -DTOLVANE_BUILD_APP=OFF -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$BUILD" -j2 --target tolvane-cli tolvane-bench-tree tolvane-bench-floor \
    tolvane-bench-measure tolvane-bench-ties tolvane-bench-media >/dev/null
  CLI="$BUILD/src/cli/tolvane-cli"
  FLOOR="$BUILD/bench/tolvane-bench-floor"
  MEASURE="$BUILD/bench/tolvane-bench-measure"
  TREEGEN="$BUILD/bench/tolvane-bench-tree"
  TIESGEN="$BUILD/bench/tolvane-bench-ties"
  MEDIA="$BUILD/bench/tolvane-bench-media"
}

# make_tree N FOLDERS: sets TREE and MANIFEST; a tree whose manifest exists is
# complete. Trees live in a folder named after the generator's build, so a
# changed generator makes new trees (and the old ones are removed).
make_tree() {
  local generator trees name
  generator=$(sha1sum "$TREEGEN" | cut -c1-12)
  trees="$OUT/trees/$generator"
  name="n$1-f$2-s$SEED-$FILL"
  TREE="$trees/$name"
  MANIFEST="$trees/$name.tsv"
  [[ -f $MANIFEST ]] && return 0
  find "$OUT/trees" -mindepth 1 -maxdepth 1 -type d ! -name "$generator" -exec rm -rf {} + 2>/dev/null || true
  echo "bench: making the tree $name"
  rm -rf "$TREE"
  mkdir -p "$trees"
  "$TREEGEN" --files "$1" --folders "$2" --seed "$SEED" --fill "$FILL" "$TREE" "$MANIFEST"
}

# make_slice K: SLICE_TREE = the first event folders of TREE (manifest order)
# that hold at least K files, hard-linked.
make_slice() {
  SLICE_TREE="$TREE-slice$1"
  [[ -d $SLICE_TREE ]] && return 0
  local tmp="$SLICE_TREE.partial" folder
  rm -rf "$tmp"
  mkdir -p "$tmp"
  while IFS= read -r folder; do
    mkdir -p "$tmp/$(dirname "$folder")"
    cp -al "$TREE/$folder" "$tmp/$folder"
  done < <(awk -F'\t' -v k="$1" 'NR > 1 {
      folder = $1; sub(/\/[^\/]*$/, "", folder)
      if (folder != last) { if (n >= k) exit; print folder; last = folder }
      n++ }' "$MANIFEST")
  mv "$tmp" "$SLICE_TREE"
}

# make_jpeg_set NAME COUNT: a flat folder of hard links to the first COUNT
# ".jpg"/".JPG" files of TREE; sets JPEG_SET.
make_jpeg_set() {
  JPEG_SET="$TREE-$1"
  [[ -d $JPEG_SET ]] && return 0
  local tmp="$JPEG_SET.partial" path i=0
  rm -rf "$tmp"
  mkdir -p "$tmp"
  while IFS= read -r path; do
    i=$((i + 1))
    ln "$TREE/$path" "$tmp/$(printf '%05d' "$i")_${path##*/}"
  done < <(awk -F'\t' -v k="$2" 'NR > 1 && $1 ~ /\.(jpg|JPG)$/ && n++ < k { print $1 }' "$MANIFEST")
  mv "$tmp" "$JPEG_SET"
}

# ---------------------------------------------------------------- one measurement

WORK=
RESULTS=

# The command line of a run on the copy "tree" in the current work folder.
run_command() {
  case $1 in
    tolvane) CMD=("$CLI" --video tree) ;;
    tolvane-copy) CMD=("$CLI" --video --save save tree) ;;
    tolvane-together) CMD=("$CLI" --video --keep-together tree) ;;
    floor) CMD=("$FLOOR" tree) ;;
    exiv2)
      local -a files
      mapfile -t files < <(cd "$WORK" && find tree -type f | sort)
      CMD=(exiv2 -q -F -r %Y%m%d_%H%M%S mv "${files[@]}") ;;
    exiftool)
      CMD=(exiftool -q -q -m -r -d '%Y%m%d_%H%M%S%%-c.%%e' '-FileName<FileModifyDate'
        '-FileName<DateTimeOriginal' tree) ;;
  esac
}

# Files that now bear a name they did not have (for the copy run: files in
# the save folder).
count_renamed() {
  local source=$1
  if [[ -d $WORK/save ]]; then
    find "$WORK/save" -type f | wc -l
  else
    comm -13 <(cd "$source" && find . -type f | sort) <(cd "$WORK/tree" && find . -type f | sort) | wc -l
  fi
}

# measure LABEL RUN SOURCE REP: times RUN on a fresh copy of SOURCE and appends
#   label rep files wall_ns maxrss_kb rchar exit renamed cpu_us
# to RESULTS (renamed only on a label's first measurement, else -; cpu_us is
# user plus system time).
measure() {
  local label=$1 run=$2 source=$3 rep=$4 files line
  WORK="$OUT/work/$label"
  rm -rf "$WORK"
  mkdir -p "$WORK"
  cp -al "$source" "$WORK/tree"
  [[ $run == tolvane-copy ]] && mkdir "$WORK/save"
  files=$(find "$WORK/tree" -type f | wc -l)
  run_command "$run"
  sync
  line=$("$MEASURE" --cwd "$WORK" --log "$WORK.log" -- "${CMD[@]}")
  local wall rss rchar code cpu renamed=-
  wall=$(sed -E 's/.*wall_ns=([0-9]+).*/\1/' <<<"$line")
  rss=$(sed -E 's/.*maxrss_kb=([0-9]+).*/\1/' <<<"$line")
  rchar=$(sed -E 's/.*rchar=(-?[0-9]+).*/\1/' <<<"$line")
  code=$(sed -E 's/.*exit=([0-9]+).*/\1/' <<<"$line")
  cpu=$(awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } print v["user_us"] + v["sys_us"] }' <<<"$line")
  if [[ $run == tolvane* || $run == floor ]] && ((code != 0)); then
    tail -n 20 "$WORK.log" >&2
    die "$label exited with $code (log: $WORK.log)"
  fi
  if ! awk -F'\t' -v l="$label" '$1 == l { found = 1 } END { exit !found }' "$RESULTS"; then
    renamed=$(count_renamed "$source")
  fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$label" "$rep" "$files" "$wall" "$rss" "$rchar" "$code" \
    "$renamed" "$cpu" >>"$RESULTS"
  rm -rf "$WORK" "$WORK.log"
}

# ---------------------------------------------------------------- figures

# stats LABEL: prints "files median_wall_ns max_rss_kb renamed median_cpu_us"
# over the timed reps.
stats() {
  awk -F'\t' -v l="$1" '
    function median(a, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    $1 == l && $2 > 0 { n++; w[n] = $4; c[n] = $9; if ($5 > rss) rss = $5; files = $3 }
    $1 == l && $8 != "-" { renamed = $8 }
    END { if (n) printf "%d %.0f %d %s %.0f\n", files, median(w, n), rss, renamed, median(c, n) }' "$RESULTS"
}

# Nanoseconds per file of a label, or empty.
per_file_ns() { stats "$1" | awk '{ if ($1) printf "%.1f", $2 / $1 }'; }

# Bytes read per JPEG: the difference between the runs on 2K and on K JPEGs,
# divided by K, so that what a program reads once (its libraries, locale,
# modules) drops out.
bytes_per_jpeg() {
  awk -F'\t' -v a="$1-bytesA" -v b="$1-bytesB" -v k="$2" \
    '$1 == a { ra = $6 } $1 == b { rb = $6 } END { if (ra > 0 && rb > 0) printf "%.0f", (rb - ra) / k }' "$RESULTS"
}

ratio() { awk -v x="$1" -v y="$2" 'BEGIN { if (x != "" && y != "" && y > 0) printf "%.2f", x / y; else printf "-" }'; }

print_row() { printf '| %-25s | %7s | %9s | %9s | %7s | %11s | %14s | %7s | %10s | %7s | %11s |\n' "$@"; }

compare_table() {
  local floor_ns exiv2_ns exiftool_ns
  floor_ns=$(per_file_ns floor)
  exiv2_ns=$(per_file_ns exiv2)
  exiftool_ns=$(per_file_ns exiftool)
  print_row run files files/s "us/file" "× floor" "exiv2 ÷ run" "exiftool ÷ run" "peak MB" bytes/JPEG renamed \
    "CPU us/file"
  print_row ------------------------- ------- --------- --------- ------- ----------- -------------- ------- ---------- \
    ------- -----------
  local label name files wall rss renamed cpu ns bytes
  for label in tolvane tolvane-copy floor exiv2 exiftool; do
    read -r files wall rss renamed cpu < <(stats "$label") || continue
    case $label in
      tolvane) name="tolvane-cli (mode 1)" ;;
      tolvane-copy) name="tolvane-cli --save (copy)" ;;
      floor) name="floor" ;;
      exiv2) name="exiv2 mv" ;;
      exiftool) name="exiftool" ;;
    esac
    ns=$(awk -v w="$wall" -v f="$files" 'BEGIN { printf "%.1f", w / f }')
    bytes=$(bytes_per_jpeg "$label" "$BYTES_K")
    print_row "$name" "$files" "$(awk -v n="$ns" 'BEGIN { printf "%.0f", 1e9 / n }')" \
      "$(awk -v n="$ns" 'BEGIN { printf "%.2f", n / 1000 }')" "$(ratio "$ns" "$floor_ns")" \
      "$(ratio "$exiv2_ns" "$ns")" "$(ratio "$exiftool_ns" "$ns")" \
      "$(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }')" "${bytes:--}" "$renamed" \
      "$(awk -v c="$cpu" -v f="$files" 'BEGIN { printf "%.2f", c / f }')"
  done
}

targets() {
  local t f e x bytes
  t=$(per_file_ns tolvane)
  f=$(per_file_ns floor)
  e=$(per_file_ns exiv2)
  x=$(per_file_ns exiftool)
  bytes=$(bytes_per_jpeg tolvane "$BYTES_K")
  verdict() { awk -v v="$1" -v lim="$2" -v op="$3" 'BEGIN {
      if (v == "" || v == "-") print "not measured"
      else if ((op == "<=" && v <= lim) || (op == ">=" && v >= lim)) print "met"
      else print "MISSED" }'; }
  local r
  r=$(ratio "$t" "$f")
  echo "- time per file ≤ 1.5 × floor: $r × ($(verdict "$r" 1.5 '<='))"
  if ((PEERS)); then
    r=$(ratio "$e" "$t")
    echo "- ≥ 5 × faster than exiv2 mv: $r × ($(verdict "$r" 5 '>='))"
    r=$(ratio "$x" "$t")
    echo "- ≥ 200 × faster than exiftool: $r × ($(verdict "$r" 200 '>='))"
  fi
  local limit=$((HEAD_AVG + READ_BUFFER))
  local verdict_bytes
  verdict_bytes=$(verdict "${bytes:-}" "$limit" '<=')
  # Fewer bytes than the heads hold means the run skipped reading some heads.
  [[ -n $bytes ]] && ((bytes < HEAD_AVG)) && verdict_bytes="below the heads: not every head was read"
  echo "- bytes read per JPEG ≤ head ($HEAD_AVG) + one read buffer ($READ_BUFFER) = $limit:" \
    "${bytes:--} ($verdict_bytes)"
}

# The bytes the video reader takes per video (--video-time media), counted at
# its positioned reads: a 2 GiB MP4 with the movie box at the end, then each
# video of TREE. Fails the benchmark when one passes the reader's budget.
media_bytes() {
  mkdir -p "$OUT/work"
  "$MEDIA" "$OUT/work" "$TREE" || die "a video cost more than the reader's budget"
}

# ---------------------------------------------------------------- the runs

start_results() {
  local dir
  dir="$OUT/results/$(date +%Y%m%d-%H%M%S)-$1"
  mkdir -p "$dir"
  RESULTS="$dir/raw.tsv"
  : >"$RESULTS"
  REPORT="$dir/table.md"
}

machine_note() {
  echo "Machine: $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)," \
    "$(uname -r), load $(cut -d' ' -f1-3 /proc/loadavg) at the end; warm cache; medians of $REPS runs" \
    "after $WARMUP warm-up run(s)."
}

compare() {
  local folders=${FOLDERS:-$((FILES / 100 > 0 ? FILES / 100 : 1))}
  make_tree "$FILES" "$folders"
  local slice_source=$TREE slice_files=$FILES
  if ((SLICE > 0 && SLICE < FILES)); then
    make_slice "$SLICE"
    slice_source=$SLICE_TREE
    slice_files=$(find "$SLICE_TREE" -type f | wc -l)
  fi
  local jpegs
  jpegs=$(awk -F'\t' 'NR > 1 && $1 ~ /\.(jpg|JPG)$/' "$MANIFEST" | wc -l)
  BYTES_K=$((jpegs / 2 < 500 ? jpegs / 2 : 500))
  ((BYTES_K > 0)) || die "the tree holds too few JPEG files"
  make_jpeg_set "jpegs$BYTES_K" "$BYTES_K"
  local set_a=$JPEG_SET
  make_jpeg_set "jpegs$((2 * BYTES_K))" "$((2 * BYTES_K))"
  local set_b=$JPEG_SET
  HEAD_AVG=$(awk -F'\t' -v k="$BYTES_K" 'NR > 1 && $1 ~ /\.(jpg|JPG)$/ { n++; if (n > k && n <= 2 * k) s += $4 }
    END { printf "%.0f", s / k }' "$MANIFEST")

  start_results "compare-n$FILES"
  local -a runs=(tolvane tolvane-copy floor)
  ((PEERS)) && runs+=(exiv2 exiftool)
  local rep run source first=$((WARMUP ? 0 : 1))
  for ((rep = first; rep <= REPS; rep++)); do
    echo "bench: repetition $rep of $REPS$( ((rep == 0)) && echo ' (warm-up)')"
    for run in "${runs[@]}"; do
      source=$TREE
      [[ $run == tolvane-copy || $run == exiftool ]] && source=$slice_source
      measure "$run" "$run" "$source" "$rep"
    done
  done
  echo "bench: bytes read per JPEG"
  for run in "${runs[@]}"; do
    [[ $run == tolvane-copy ]] && continue
    measure "$run-bytesA" "$run" "$set_a" 1
    measure "$run-bytesB" "$run" "$set_b" 1
  done

  {
    echo "Tree: $FILES files in $folders folders (seed $SEED, image data: $FILL);" \
      "$(awk -F'\t' 'NR > 1 { c[$2]++ } END { for (k in c) printf "%s %d, ", k, c[k] }' "$MANIFEST" | sed 's/, $//')."
    echo "Copy run and exiftool: the first $slice_files files; all figures per file."
    machine_note
    echo
    compare_table
    echo
    echo "JPEG head (every segment up to the end of the start of scan), average over the measured files: $HEAD_AVG bytes."
    echo "Bytes per JPEG: read-call bytes (rchar) of a run on $((2 * BYTES_K)) JPEGs minus one on $BYTES_K, divided by $BYTES_K."
    echo
    echo "Targets:"
    targets
    media_bytes
  } | tee "$REPORT"
  echo "bench: raw figures in $RESULTS"
}

scaling() {
  start_results scaling
  local n
  local -a trees=()
  for n in $SIZES; do
    make_tree "$n" "$((n / 100 > 0 ? n / 100 : 1))"
    trees+=("$TREE")
  done
  local rep i run first=$((WARMUP ? 0 : 1)) sizes=($SIZES)
  for ((rep = first; rep <= REPS; rep++)); do
    echo "bench: repetition $rep of $REPS$( ((rep == 0)) && echo ' (warm-up)')"
    for i in "${!sizes[@]}"; do
      for run in tolvane floor; do measure "$run-${sizes[$i]}" "$run" "${trees[$i]}" "$rep"; done
    done
  done
  million_measure
  {
    echo "Scaling: tolvane-cli mode 1 and the floor, 100 files per folder (seed $SEED, image data: $FILL)."
    machine_note
    echo
    printf '| %7s | %16s | %13s | %7s | %16s | %13s |\n' files "tolvane us/file" "floor us/file" "× floor" \
      "tolvane peak MB" "floor peak MB"
    printf '| %7s | %16s | %13s | %7s | %16s | %13s |\n' ------- ---------------- ------------- ------- \
      ---------------- -------------
    local t f trss frss files wall renamed cpu
    for n in $SIZES; do
      read -r files wall trss renamed cpu < <(stats "tolvane-$n")
      t=$(per_file_ns "tolvane-$n")
      f=$(per_file_ns "floor-$n")
      read -r files wall frss renamed cpu < <(stats "floor-$n")
      printf '| %7s | %16s | %13s | %7s | %16s | %13s |\n' "$n" "$(awk -v v="$t" 'BEGIN { printf "%.2f", v / 1000 }')" \
        "$(awk -v v="$f" 'BEGIN { printf "%.2f", v / 1000 }')" "$(ratio "$t" "$f")" \
        "$(awk -v k="$trss" 'BEGIN { printf "%.1f", k / 1024 }')" "$(awk -v k="$frss" 'BEGIN { printf "%.1f", k / 1024 }')"
    done
    million_table
  } | tee "$REPORT"
  echo "bench: raw figures in $RESULTS"
}

# make_together_tree: TOGETHER_TREE = TREE hard-linked, every second JPEG of
# the manifest given the other half of a pair (HALF_EXT, a link to the JPEG)
# and two sidecars, NAME.xmp and STEM.xmp.
HALF_EXT=.MOV
make_together_tree() {
  TOGETHER_TREE="$TREE-together"
  [[ -d $TOGETHER_TREE ]] && return 0
  local tmp="$TOGETHER_TREE.partial" path stem
  rm -rf "$tmp"
  cp -al "$TREE" "$tmp"
  while IFS= read -r path; do
    stem=${path%.*}
    ln "$tmp/$path" "$tmp/$stem$HALF_EXT"
    printf '<x:xmpmeta/>\n' >"$tmp/$path.xmp"
    printf '<x:xmpmeta/>\n' >"$tmp/$stem.xmp"
  done < <(awk -F'\t' 'NR > 1 && $1 ~ /\.(jpg|JPG)$/ && n++ % 2 == 0 { print $1 }' "$MANIFEST")
  mv "$tmp" "$TOGETHER_TREE"
}

together() {
  local folders=${FOLDERS:-$((FILES / 100 > 0 ? FILES / 100 : 1))}
  make_tree "$FILES" "$folders"
  make_together_tree
  start_results "together-n$FILES"
  local rep run first=$((WARMUP ? 0 : 1))
  for ((rep = first; rep <= REPS; rep++)); do
    echo "bench: repetition $rep of $REPS$( ((rep == 0)) && echo ' (warm-up)')"
    for run in tolvane tolvane-together; do
      measure "$run" "$run" "$TOGETHER_TREE" "$rep"
      measure "plain-$run" "$run" "$TREE" "$rep"
    done
  done
  {
    echo "Keeping files together: the $FILES-file tree (seed $SEED, image data: $FILL) with every second JPEG" \
      "given a $HALF_EXT half and two sidecars, $(find "$TOGETHER_TREE" -type f | wc -l) files in all; and the" \
      "tree as it is, where no file has a half or a sidecar."
    machine_note
    echo
    printf '| %-58s | %8s | %9s | %13s | %8s | %7s |\n' run "us/file" renamed "us/file named" "peak MB" "× apart"
    printf '| %-58s | %8s | %9s | %13s | %8s | %7s |\n' ---------------------------------------------------------- \
      -------- --------- ------------- -------- -------
    local tree label apart files wall rss renamed cpu t
    for tree in "" plain-; do
      apart=$(per_file_ns "${tree}tolvane")
      for label in "${tree}tolvane" "${tree}tolvane-together"; do
        read -r files wall rss renamed cpu < <(stats "$label") || continue
        t=$(per_file_ns "$label")
        printf '| %-58s | %8s | %9s | %13s | %8s | %7s |\n' \
          "$([[ $label == *together ]] && echo 'tolvane-cli --video --keep-together' ||
            echo 'tolvane-cli --video')$([[ -n $tree ]] && echo ', no halves or sidecars')" \
          "$(awk -v v="$t" 'BEGIN { printf "%.2f", v / 1000 }')" "$renamed" \
          "$(awk -v w="$wall" -v r="$renamed" 'BEGIN { if (r > 0) printf "%.2f", w / r / 1000; else printf "-" }')" \
          "$(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }')" "$(ratio "$t" "$apart")"
      done
    done
    echo
    echo "Per file of the tree (members, sidecars and files no run renames alike), and per file renamed;" \
      "target: at most 1.2× apart per file of the tree."
  } | tee "$REPORT"
  echo "bench: raw figures in $RESULTS"
}

# shellcheck source=scripts/bench_ties.sh
source "$ROOT/scripts/bench_ties.sh"
# shellcheck source=scripts/bench_options.sh
source "$ROOT/scripts/bench_options.sh"
# shellcheck source=scripts/bench_import.sh
source "$ROOT/scripts/bench_import.sh"
# shellcheck source=scripts/bench_million.sh
source "$ROOT/scripts/bench_million.sh"
# shellcheck source=scripts/bench_share.sh
source "$ROOT/scripts/bench_share.sh"

install_tools
build
case $ACTION in
  compare) compare ;;
  smoke) compare; ties; SCANS=50 JOURNALS=3 JOURNAL_COPIES=100 import; SIZES="50 200" one_moment_scaling ;;
  scaling) scaling; one_moment_scaling ;;
  ties) ties ;;
  one-moment) one_moment_scaling ;;
  together) together ;;
  options) options ;;
  import) import ;;
  import-scale) import_scale ;;
  share) share ;;
esac
