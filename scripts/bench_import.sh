# shellcheck shell=bash
# The cost of importing like a photo importer, sourced by bench.sh
# (--import): a first import into date folders with each photo copied once
# against the plain copy run, and a second import over the same files, all
# of them skipped, against the first. Back to back in every repetition, on
# fresh copies of the comparison tree, the journals on the same disk; the
# rows are bench_options.sh's.

# The bytes the second import read, per file, from the measure's rchar.
import_read_per_file() {
  awk -F'\t' -v label="$1" '$1 == label && $2 > 0 { r += $6; f += $3; n++ }
    END { if (n) printf "%.0f", r / f; else printf "-" }' "$RESULTS"
}

import() {
  make_tree "$FILES" "$((FILES / 100 > 0 ? FILES / 100 : 1))"
  start_results "import-n$FILES"
  export XDG_STATE_HOME="$OUT/state"
  rm -rf "$XDG_STATE_HOME"
  local rep first=$((WARMUP ? 0 : 1)) import=(--video --save save --folders YYYY/MM/DD --skip-copied tree)
  for ((rep = first; rep <= REPS; rep++)); do
    echo "bench: repetition $rep of $REPS$( ((rep == 0)) && echo ' (warm-up)')"
    ties_measure copy-plain "$TREE" "$rep" 0 "$CLI" --video --save save tree
    ties_work copy-import "$TREE"
    ties_time copy-import "$rep" 0 "$CLI" "${import[@]}"
    ties_time copy-again "$rep" 0 "$CLI" "${import[@]}"
    rm -rf "$WORK" "$WORK.log"
  done
  {
    echo "Importing: $FILES files (the comparison tree, seed $SEED), copied into a save folder on the" \
      "same disk, per file of the tree."
    machine_note
    echo
    printf '| %-44s | %8s | %8s | %6s | %8s | %7s | %-12s |\n' run "µs with" "µs w/o" "×" "× paired" "peak MB" target
    printf '| %-44s | %8s | %8s | %6s | %8s | %7s | %-12s |\n' -------------------------------------------- \
      -------- -------- ------ -------- ------- ------------
    options_row "first import, --folders --skip-copied (≤ 1.1)" copy-import copy-plain 1.1
    options_row "second import, all skipped (≤ 0.2)" copy-again copy-import 0.2
    echo
    echo "The second import read $(import_read_per_file copy-again) bytes a file (rchar: the" \
      "journals, each file's head and, for each candidate of equal size and shot time, both" \
      "files whole, once)."
  } | tee "$REPORT"
  echo "bench: raw figures in $RESULTS"
  import_scale
}

# import_scans DIR N SIZE: N files of SIZE bytes without a content date, as
# a scanner or a screenshot tool leaves them: a JPEG head with no EXIF and
# random bytes after it, each last written at a second of its own.
import_scans() {
  local dir=$1 n=$2 size=$3 i
  mkdir -p "$dir"
  for ((i = 0; i < n; i++)); do
    {
      printf '\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00'
      head -c "$((size - 30))" /dev/urandom
    } >"$dir/scan$i.jpg"
    touch -d "@$((1700000000 + i))" "$dir/scan$i.jpg"
  done
}

# import_journals DIR SAVE J K: J journals of earlier runs into SAVE, each
# listing K published copies, as runs write them.
import_journals() {
  local dir=$1 save=$2 j=$3 k=$4 i
  mkdir -p "$dir"
  for ((i = 0; i < j; i++)); do
    awk -v save="$save" -v k="$k" -v run="$i" 'BEGIN {
      printf "tolvane journal 5\nstarted\t2020-01-01T00:00:00Z\nmode\t1\nsource\t/card%d\nsave\t%s\n", run, save
      for (c = 0; c < k; c++) {
        size = 1000000 + run * k + c
        printf "copy\tDCIM/IMG_%05d.JPG\t%d/IMG_%05d.JPG\t0\t0\t%d\t1600000000.000000000\n", c, run, c, size
        printf "published\t%d/IMG_%05d.JPG\t2049\t%d\t%d\t1600000000.000000000\n", run, c, run * k + c + 1, size
        printf "named\t%d/IMG_%05d.JPG\t1600000001.000000000\n", run, c
      }
      print "end"
    }' >"$dir/$(printf '2020%02d%02dT000000Z' $((1 + i / 28)) $((1 + i % 28))).journal"
  done
}

# The scale of --skip-copied: a second import of same-size files without a
# content date against the first, and one photo into a save folder whose
# journals list a million copies.
import_scale() {
  local n=${SCANS:-2000} j=${JOURNALS:-100} k=${JOURNAL_COPIES:-10000} rep first=$((WARMUP ? 0 : 1))
  start_results "import-scale-n$n"
  local scans="$OUT/trees/scans-n$n"
  [[ -d $scans ]] || import_scans "$scans" "$n" 524288
  export XDG_STATE_HOME="$OUT/state"
  for ((rep = first; rep <= REPS; rep++)); do
    echo "bench: scale repetition $rep of $REPS$( ((rep == 0)) && echo ' (warm-up)')"
    rm -rf "$XDG_STATE_HOME"
    ties_work scans-first "$scans"
    ties_time scans-first "$rep" 0 "$CLI" --save save --skip-copied tree
    WORK="$OUT/work/scans-first"
    ties_time scans-again "$rep" 0 "$CLI" --save save --skip-copied tree
    rm -rf "$WORK" "$WORK.log"
  done
  WORK="$OUT/work/journals"
  rm -rf "$WORK" "$XDG_STATE_HOME"
  mkdir -p "$WORK/save" "$WORK/tree"
  import_journals "$XDG_STATE_HOME/tolvane/runs" "$WORK/save" "$j" "$k"
  import_scans "$WORK/one" 1 65536
  FILES=1
  # The first run over journals never indexed makes their indexes; the
  # later ones read those.
  local tree
  for ((rep = first; rep <= REPS + 1; rep++)); do
    rm -rf "$WORK/save"/* "$WORK/tree"
    cp -r "$WORK/one" "$WORK/tree"
    tree=$( ((rep == first)) && echo journals-unindexed || echo journals-indexed)
    find "$XDG_STATE_HOME/tolvane/runs" -maxdepth 1 -name '*.journal' ! -name '2020*' -delete
    ties_time "$tree" "$((rep == first ? 1 : rep))" 0 "$CLI" --save save --skip-copied tree
  done
  {
    echo "Importing at scale: $n files of 512 KiB without a content date (a JPEG head without EXIF)," \
      "and one photo into a save folder whose $j journals list $k copies each."
    machine_note
    echo
    printf '| %-44s | %8s | %8s | %6s | %8s | %7s | %-12s |\n' run "µs with" "µs w/o" "×" "× paired" "peak MB" target
    printf '| %-44s | %8s | %8s | %6s | %8s | %7s | %-12s |\n' -------------------------------------------- \
      -------- -------- ------ -------- ------- ------------
    options_row "second import of same-size scans (≤ 0.2)" scans-again scans-first 0.2
    echo
    local ms mb
    for tree in journals-indexed journals-unindexed; do
      ms=$(stats "$tree" | awk '{ printf "%.0f", $2 / 1e6 }')
      mb=$(peak_mb "$tree")
      echo "One photo, $j journals of $k copies, $tree: $ms ms, peak $mb MB" \
        "(target ≤ 1000 ms, ≤ 100 MB: $(awk -v t="$ms" -v m="$mb" 'BEGIN { print (t <= 1000 && m <= 100) ? "met" : "MISSED" }'))."
    done
  } | tee -a "$REPORT"
  rm -rf "$WORK" "$WORK.log"
}
