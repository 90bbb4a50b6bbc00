# Sourced by bench.sh: runs over trees whose shot moments tie, the copy run
# against cp, the dry run, the undo of a run, cold-cache runs, and all files
# on one moment. The runs keep their journals in OUT/state (on the trees'
# disk), so that an undo finds the run just made and no other. Uses bench.sh's
# OUT, REPS, WARMUP, FILES, SIZES, CLI, FLOOR, MEASURE, RESULTS, stats,
# per_file_ns, ratio and machine_note.

# make_ties_tree NAME ARGS...: TIES_TREE = a tree of tolvane-bench-ties made
# with ARGS, kept while the generator and ARGS stay the same.
make_ties_tree() {
  local name=$1 generator
  shift
  generator=$(sha1sum "$TIESGEN" | cut -c1-12)
  TIES_TREE="$OUT/ties/$generator/$name"
  [[ -f $TIES_TREE.done ]] && return 0
  find "$OUT/ties" -mindepth 1 -maxdepth 1 -type d ! -name "$generator" -exec rm -rf {} + 2>/dev/null || true
  echo "bench: making the tree $name"
  rm -rf "$TIES_TREE"
  mkdir -p "$(dirname "$TIES_TREE")"
  "$TIESGEN" "$@" "$TIES_TREE"
  touch "$TIES_TREE.done"
}

# Whether the page cache can be dropped here (root, and allowed).
can_drop_caches() { ((EUID == 0)) && sync && echo 3 2>/dev/null >/proc/sys/vm/drop_caches; }

# ties_work SOURCE: a fresh work folder WORK (named after LABEL) that holds
# "tree", a hard-linked copy of SOURCE, and an empty "save"; FILES = the
# files of the tree.
ties_work() {
  WORK="$OUT/work/$1"
  rm -rf "$WORK"
  mkdir -p "$WORK/save"
  cp -al "$2" "$WORK/tree"
  FILES=$(find "$WORK/tree" -type f | wc -l)
}

# ties_time LABEL REP COLD COMMAND...: like measure, for any command run in
# WORK; with COLD=1 the page cache is dropped just before the command.
ties_time() {
  local label=$1 rep=$2 cold=$3 line
  shift 3
  sync
  if ((cold)); then echo 3 >/proc/sys/vm/drop_caches; fi
  line=$("$MEASURE" --cwd "$WORK" --log "$WORK.log" -- "$@")
  local wall rss rchar code cpu
  wall=$(sed -E 's/.*wall_ns=([0-9]+).*/\1/' <<<"$line")
  rss=$(sed -E 's/.*maxrss_kb=([0-9]+).*/\1/' <<<"$line")
  rchar=$(sed -E 's/.*rchar=(-?[0-9]+).*/\1/' <<<"$line")
  code=$(sed -E 's/.*exit=([0-9]+).*/\1/' <<<"$line")
  cpu=$(awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } print v["user_us"] + v["sys_us"] }' <<<"$line")
  if ((code != 0)); then
    tail -n 20 "$WORK.log" >&2
    die "$label exited with $code (log: $WORK.log)"
  fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$label" "$rep" "$FILES" "$wall" "$rss" "$rchar" "$code" \
    - "$cpu" >>"$RESULTS"
}

# ties_measure LABEL SOURCE REP COLD COMMAND...: COMMAND timed on a fresh
# copy of SOURCE.
ties_measure() {
  local label=$1 source=$2 rep=$3 cold=$4
  shift 4
  ties_work "$label" "$source"
  ties_time "$label" "$rep" "$cold" "$@"
  rm -rf "$WORK" "$WORK.log"
}

# ties_measure_undo LABEL SOURCE REP: a run on a fresh copy of SOURCE, then
# the undo of that run, each timed (LABEL-run, LABEL-undo).
ties_measure_undo() {
  local label=$1 source=$2 rep=$3
  ties_work "$label" "$source"
  ties_time "$label-run" "$rep" 0 "$CLI" tree
  ties_time "$label-undo" "$rep" 0 "$CLI" --undo
  rm -rf "$WORK" "$WORK.log"
}

# The journal's syncs (fdatasync and fsync) of one run on a fresh copy of
# SOURCE, per 10,000 files, counted by strace; nothing without strace.
syncs_per_10k() {
  command -v strace >/dev/null || return 0
  ties_work syncs "$1"
  (cd "$WORK" && strace -f -c -e trace=fdatasync,fsync -o "$WORK.strace" "$CLI" tree >/dev/null 2>&1) ||
    die "the counted run failed"
  awk -v files="$FILES" '$NF == "fdatasync" { d = $4 } $NF == "fsync" { f = $4 }
    END { printf "%.1f fdatasync + %.1f fsync", (d + 0) * 10000 / files, (f + 0) * 10000 / files }' "$WORK.strace"
  rm -rf "$WORK" "$WORK.log" "$WORK.strace"
}

us_per_file() { awk -v v="$1" 'BEGIN { if (v == "") print "-"; else printf "%.2f", v / 1000 }'; }
peak_mb() { stats "$1" | awk '{ printf "%.1f", $3 / 1024 }'; }

# The median over the timed repetitions of A's time divided by B's in the
# same repetition: the two ran back to back, so a machine whose speed drifts
# from one repetition to the next moves both alike.
paired_ratio() {
  awk -F'\t' -v a="$1" -v b="$2" '
    $2 > 0 && $1 == a { x[$2] = $4 / $3 }
    $2 > 0 && $1 == b { y[$2] = $4 / $3 }
    END {
      n = 0
      for (r in x) if ((r in y) && y[r] > 0) v[++n] = x[r] / y[r]
      if (!n) { printf "-"; exit }
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      printf "%.2f", n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }' "$RESULTS"
}

verdict() {
  awk -v v="$1" -v lim="$2" 'BEGIN { if (v == "" || v == "-") print "not measured"; else if (v <= lim) print "met"; else print "MISSED" }'
}

# The runs over trees with ties, the copy run and the cold runs.
ties() {
  local n=$FILES folders=$((FILES / 100 > 0 ? FILES / 100 : 1))
  make_ties_tree "burst-n$n" --files "$n" --tie 10-30 --folders "$folders" --by exif
  local burst=$TIES_TREE
  make_ties_tree "cp-n$n" --files "$n" --tie 200-400 --folders "$folders" --by mtime
  local cpstyle=$TIES_TREE
  make_ties_tree "sets-n$n" --files "$((n / 3))" --tie 10-30 --folders "$((folders / 3 > 0 ? folders / 3 : 1))" \
    --copies 3 --by exif
  local sets=$TIES_TREE

  start_results "ties-n$n"
  export XDG_STATE_HOME="$OUT/state"
  rm -rf "$XDG_STATE_HOME"
  local rep first=$((WARMUP ? 0 : 1)) tree
  for ((rep = first; rep <= REPS; rep++)); do
    echo "bench: repetition $rep of $REPS$( ((rep == 0)) && echo ' (warm-up)')"
    for tree in burst cpstyle sets; do
      ties_measure "$tree-tolvane" "${!tree}" "$rep" 0 "$CLI" tree
      ties_measure "$tree-floor" "${!tree}" "$rep" 0 "$FLOOR" tree
    done
    ties_measure copy-tolvane "$burst" "$rep" 0 "$CLI" --save save tree
    ties_measure copy-cp "$burst" "$rep" 0 sh -c 'cp -pr tree/. save && sync -f save'
    ties_measure dry-tolvane "$burst" "$rep" 0 "$CLI" --dry-run tree
    ties_measure_undo undo "$burst" "$rep"
  done
  local syncs=
  if command -v strace >/dev/null; then syncs=$(syncs_per_10k "$burst"); fi
  local cold=0
  if [[ $ACTION != smoke ]] && can_drop_caches; then
    cold=1
    echo "bench: cold-cache runs"
    for ((rep = 1; rep <= REPS; rep++)); do
      ties_measure cold-tolvane "$burst" "$rep" 1 "$CLI" tree
      ties_measure cold-floor "$burst" "$rep" 1 "$FLOOR" tree
      ties_measure cold-tolvane-jobs0 "$burst" "$rep" 1 "$CLI" --jobs 0 tree
    done
  fi

  {
    echo "Trees with ties, $n photos each, tolvane-cli mode 1 in place against the floor (which renames to"
    echo "names unique by construction): bursts (10-30 photos a second, EXIF dates), a cp-style tree"
    echo "(200-400 files a second, last-write times), the same photos in 3 folder sets (bursts);"
    echo "the copy run (burst tree into one save folder) against cp -pr of the same files, then sync -f;"
    echo "the dry run of the burst tree against the floor; the undo of a run on the burst tree against that run."
    machine_note
    echo
    printf '| %-28s | %15s | %12s | %7s | %8s | %9s |\n' tree "tolvane us/file" "peer us/file" "× peer" "× paired" \
      "peak MB"
    printf '| %-28s | %15s | %12s | %7s | %8s | %9s |\n' ---------------------------- --------------- ------------ \
      ------- -------- ---------
    local row t p
    for row in burst:floor cpstyle:floor sets:floor copy:cp; do
      t=$(per_file_ns "${row%%:*}-tolvane")
      p=$(per_file_ns "${row%%:*}-${row##*:}")
      printf '| %-28s | %15s | %12s | %7s | %8s | %9s |\n' "${row%%:*} (peer: ${row##*:})" "$(us_per_file "$t")" \
        "$(us_per_file "$p")" "$(ratio "$t" "$p")" "$(paired_ratio "${row%%:*}-tolvane" "${row%%:*}-${row##*:}")" \
        "$(peak_mb "${row%%:*}-tolvane")"
    done
    t=$(per_file_ns dry-tolvane)
    p=$(per_file_ns burst-floor)
    printf '| %-28s | %15s | %12s | %7s | %8s | %9s |\n' "dry run, burst (peer: floor)" "$(us_per_file "$t")" \
      "$(us_per_file "$p")" "$(ratio "$t" "$p")" "$(paired_ratio dry-tolvane burst-floor)" "$(peak_mb dry-tolvane)"
    t=$(per_file_ns undo-undo)
    p=$(per_file_ns undo-run)
    printf '| %-28s | %15s | %12s | %7s | %8s | %9s |\n' "undo, burst (peer: its run)" "$(us_per_file "$t")" \
      "$(us_per_file "$p")" "$(ratio "$t" "$p")" "$(paired_ratio undo-undo undo-run)" "$(peak_mb undo-undo)"
    if ((cold)); then
      t=$(per_file_ns cold-tolvane)
      p=$(per_file_ns cold-floor)
      printf '| %-28s | %15s | %12s | %7s | %8s | %9s |\n' "cold burst (peer: floor)" "$(us_per_file "$t")" \
        "$(us_per_file "$p")" "$(ratio "$t" "$p")" "$(paired_ratio cold-tolvane cold-floor)" "$(peak_mb cold-tolvane)"
      t=$(per_file_ns cold-tolvane-jobs0)
      printf '| %-28s | %15s | %12s | %7s | %8s | %9s |\n' "cold burst, --jobs 0" "$(us_per_file "$t")" \
        "$(us_per_file "$p")" "$(ratio "$t" "$p")" "$(paired_ratio cold-tolvane-jobs0 cold-floor)" \
        "$(peak_mb cold-tolvane-jobs0)"
    fi
    echo
    if [[ -n $syncs ]]; then
      echo "Journal syncs per 10,000 files (strace -f -c, one run on the burst tree): $syncs."
    else
      echo "Journal syncs per 10,000 files: not counted (no strace)."
    fi
    echo
    echo "Targets:"
    local r
    for tree in burst cpstyle sets; do
      r=$(ratio "$(per_file_ns "$tree-tolvane")" "$(per_file_ns "$tree-floor")")
      echo "- $tree ≤ 1.3 × floor: $r × ($(verdict "$r" 1.3))"
    done
    r=$(ratio "$(per_file_ns copy-tolvane)" "$(per_file_ns copy-cp)")
    echo "- copy into one folder ≤ 1.2 × cp -p + sync -f: $r × ($(verdict "$r" 1.2))"
    r=$(ratio "$(per_file_ns dry-tolvane)" "$(per_file_ns burst-floor)")
    echo "- dry run ≤ 1.0 × floor on the burst tree: $r × ($(verdict "$r" 1.0))"
    r=$(ratio "$(per_file_ns undo-undo)" "$(per_file_ns undo-run)")
    echo "- undo ≤ 1.5 × the run that made it: $r × ($(verdict "$r" 1.5))"
    if ((cold)); then
      r=$(ratio "$(per_file_ns cold-tolvane)" "$(per_file_ns cold-floor)")
      echo "- cold ≤ 0.6 × the floor's cold time: $r × ($(verdict "$r" 0.6))"
    elif [[ $ACTION == smoke ]]; then
      echo "- cold: skipped in the smoke run"
    else
      echo "- cold: skipped (the page cache can only be dropped as root)"
    fi
  } | tee "$REPORT"
  echo "bench: raw figures in $RESULTS"
}

# All files on one moment in one folder against the same number on distinct
# moments, at each of SIZES.
one_moment_scaling() {
  start_results one-moment
  local n rep first=$((WARMUP ? 0 : 1))
  for ((rep = first; rep <= REPS; rep++)); do
    echo "bench: one moment, repetition $rep of $REPS$( ((rep == 0)) && echo ' (warm-up)')"
    for n in $SIZES; do
      make_ties_tree "one-n$n" --files "$n" --tie "$n-$n" --by mtime
      ties_measure "one-$n" "$TIES_TREE" "$rep" 0 "$CLI" tree
      make_ties_tree "distinct-n$n" --files "$n" --by mtime
      ties_measure "distinct-$n" "$TIES_TREE" "$rep" 0 "$CLI" tree
    done
  done
  {
    echo "All files on one moment (last-write time) in one folder, against the same number of files"
    echo "on distinct moments; tolvane-cli mode 1 in place."
    machine_note
    echo
    printf '| %7s | %18s | %24s | %10s | %9s |\n' files "one moment us/file" "distinct moments us/file" "× distinct" \
      "peak MB"
    printf '| %7s | %18s | %24s | %10s | %9s |\n' ------- ------------------ ------------------------ ---------- \
      ---------
    local o d
    for n in $SIZES; do
      o=$(per_file_ns "one-$n")
      d=$(per_file_ns "distinct-$n")
      printf '| %7s | %18s | %24s | %10s | %9s |\n' "$n" "$(us_per_file "$o")" "$(us_per_file "$d")" \
        "$(ratio "$o" "$d")" "$(peak_mb "one-$n")"
    done
    echo
    echo "Targets: one moment within 1.5 × distinct moments at every size; peak memory at the largest size < 64 MB."
  } | tee "$REPORT"
  echo "bench: raw figures in $RESULTS"
}
