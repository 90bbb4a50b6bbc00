# shellcheck shell=bash
# The million-file row of the scaling table, sourced by bench.sh: a tree of
# tolvane-bench-ties of MILLION small JPEG files in MILLION / 1000 folders,
# their last-write times in ties of three, renamed in place (run), dry run,
# and the undo of the run; time and peak memory of each, MILLION_REPS times
# on fresh hard-linked copies (no warm-up: each run takes long enough, and
# copying the tree warms the cache). Uses bench.sh's OUT, CLI, RESULTS and
# stats, and bench_ties.sh's make_ties_tree, ties_measure and
# ties_measure_undo.

MILLION_REPS=1

million_measure() {
  ((MILLION > 0)) || return 0
  make_ties_tree "million-n$MILLION" --files "$MILLION" --tie 3-3 \
    --folders "$((MILLION / 1000 > 0 ? MILLION / 1000 : 1))" --by mtime
  local tree=$TIES_TREE rep
  export XDG_STATE_HOME="$OUT/state"
  rm -rf "$XDG_STATE_HOME"
  for ((rep = 1; rep <= MILLION_REPS; rep++)); do
    echo "bench: the $MILLION-file tree, repetition $rep of $MILLION_REPS"
    ties_measure million-dry "$tree" "$rep" 0 "$CLI" --dry-run tree
    ties_measure_undo million "$tree" "$rep"
  done
}

million_table() {
  ((MILLION > 0)) || return 0
  echo
  echo "$MILLION small JPEG files in $((MILLION / 1000 > 0 ? MILLION / 1000 : 1)) folders, last-write times in" \
    "ties of three (journal on the tree's disk); median of $MILLION_REPS."
  echo
  printf '| %-34s | %8s | %8s | %12s |\n' run "time s" "peak MB" "bytes a file"
  printf '| %-34s | %8s | %8s | %12s |\n' ---------------------------------- -------- -------- ------------
  local row files wall rss renamed cpu
  for row in "million-run:run (mode 1, in place)" "million-dry:dry run" "million-undo:undo of the run"; do
    read -r files wall rss renamed cpu < <(stats "${row%%:*}") || continue
    printf '| %-34s | %8s | %8s | %12s |\n' "${row#*:}" "$(awk -v w="$wall" 'BEGIN { printf "%.1f", w / 1e9 }')" \
      "$(awk -v k="$rss" 'BEGIN { printf "%.0f", k / 1024 }')" \
      "$(awk -v k="$rss" -v f="$files" 'BEGIN { printf "%.0f", k * 1024 / f }')"
  done
}
