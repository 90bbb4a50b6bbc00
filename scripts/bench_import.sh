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
}
