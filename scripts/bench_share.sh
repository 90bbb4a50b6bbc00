# shellcheck shell=bash
# A photo share on a slow device, sourced by bench.sh (--share): the delay
# layer of SLOWFS_C, a passthrough file system in user space that adds
# SHARE_DELAY_US to each open, read and listing, stands in for a NAS or a
# card reader. SHARE_FILES camera JPEGs of the comparison tree in
# SHARE_FOLDERS folders are renamed in place on it, each run on a fresh
# hard-linked copy: the sequential floor (walk, open, read 64 KiB, rename),
# tolvane-cli with its default look-ahead, and with --jobs 16. The row is
# skipped, with the reason, where libfuse3, fusermount3 or /dev/fuse is
# missing. Uses bench.sh's OUT, ROOT, REPS, WARMUP, CLI, FLOOR, MEASURE,
# RESULTS, make_tree, stats, per_file_ns, ratio and machine_note.

SHARE_FILES=800
SHARE_FOLDERS=10
SHARE_DELAY_US=2000
SLOWFS_C=${SLOWFS_C:-$ROOT/../shared/tools/slowfs.c}
SHARE_MOUNT=

# Why the share cannot be stood in for here; nothing when it can.
share_missing() {
  if [[ ! -f $SLOWFS_C ]]; then
    echo "no delay layer at $SLOWFS_C (set SLOWFS_C)"
  elif ! command -v pkg-config >/dev/null || ! pkg-config --exists fuse3; then
    echo "no libfuse3 (apt-get install libfuse3-dev fuse3)"
  elif ! command -v fusermount3 >/dev/null; then
    echo "no fusermount3 (apt-get install fuse3)"
  elif [[ ! -r /dev/fuse || ! -w /dev/fuse ]]; then
    echo "/dev/fuse cannot be used here"
  fi
}

# make_share_tree: SHARE_TREE = the first SHARE_FILES JPEGs of TREE
# (manifest order), hard-linked into SHARE_FOLDERS folders.
make_share_tree() {
  SHARE_TREE="$TREE-share$SHARE_FILES"
  [[ -d $SHARE_TREE ]] && return 0
  local tmp="$SHARE_TREE.partial" path i=0 per=$(((SHARE_FILES + SHARE_FOLDERS - 1) / SHARE_FOLDERS))
  rm -rf "$tmp"
  while IFS= read -r path; do
    mkdir -p "$tmp/event$((i / per))"
    ln "$TREE/$path" "$tmp/event$((i / per))/${path##*/}"
    i=$((i + 1))
  done < <(awk -F'\t' -v k="$SHARE_FILES" 'NR > 1 && $1 ~ /\.(jpg|JPG)$/ && n++ < k { print $1 }' "$MANIFEST")
  ((i == SHARE_FILES)) || die "the tree holds fewer than $SHARE_FILES JPEGs"
  mv "$tmp" "$SHARE_TREE"
}

share_unmount() {
  [[ -n $SHARE_MOUNT ]] && mountpoint -q "$SHARE_MOUNT" && fusermount3 -u "$SHARE_MOUNT"
  SHARE_MOUNT=
}

# Mounts the delay layer over OUT/share/root at OUT/share/mnt (built first
# when its source is newer than the build).
share_mount() {
  local slowfs="$OUT/share/slowfs"
  mkdir -p "$OUT/share/root" "$OUT/share/mnt"
  if [[ ! -x $slowfs || $SLOWFS_C -nt $slowfs ]]; then
    # shellcheck disable=SC2046
    gcc -O2 -o "$slowfs" "$SLOWFS_C" $(pkg-config --cflags --libs fuse3) || die "the delay layer did not build"
  fi
  SHARE_MOUNT="$OUT/share/mnt"
  mountpoint -q "$SHARE_MOUNT" && fusermount3 -u "$SHARE_MOUNT"
  trap share_unmount EXIT
  "$slowfs" "$OUT/share/root" "$SHARE_MOUNT" "$SHARE_DELAY_US" || die "the delay layer did not mount"
  local i
  for ((i = 0; i < 50; i++)); do
    mountpoint -q "$SHARE_MOUNT" && return 0
    sleep 0.1
  done
  die "the delay layer did not mount"
}

# share_measure LABEL REP COMMAND...: COMMAND run in a fresh copy of
# SHARE_TREE, reached through the delay layer as "tree".
share_measure() {
  local label=$1 rep=$2 line
  shift 2
  rm -rf "$OUT/share/root/$label"
  mkdir -p "$OUT/share/root/$label"
  cp -al "$SHARE_TREE" "$OUT/share/root/$label/tree"
  sync
  line=$("$MEASURE" --cwd "$SHARE_MOUNT/$label" --log "$OUT/share/$label.log" -- "$@")
  local wall rss code cpu
  wall=$(sed -E 's/.*wall_ns=([0-9]+).*/\1/' <<<"$line")
  rss=$(sed -E 's/.*maxrss_kb=([0-9]+).*/\1/' <<<"$line")
  code=$(sed -E 's/.*exit=([0-9]+).*/\1/' <<<"$line")
  cpu=$(awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } print v["user_us"] + v["sys_us"] }' <<<"$line")
  if ((code != 0)); then
    tail -n 20 "$OUT/share/$label.log" >&2
    die "$label exited with $code (log: $OUT/share/$label.log)"
  fi
  printf '%s\t%s\t%s\t%s\t%s\t-\t%s\t-\t%s\n' "$label" "$rep" "$SHARE_FILES" "$wall" "$rss" "$code" "$cpu" \
    >>"$RESULTS"
  rm -rf "$OUT/share/root/$label" "$OUT/share/$label.log"
}

share() {
  local missing
  missing=$(share_missing)
  if [[ -n $missing ]]; then
    echo "bench: the slow-share row is skipped: $missing"
    return 0
  fi
  make_tree 10000 100
  make_share_tree
  share_mount
  start_results "share-n$SHARE_FILES"
  export XDG_STATE_HOME="$OUT/state"
  local rep first=$((WARMUP ? 0 : 1))
  for ((rep = first; rep <= REPS; rep++)); do
    echo "bench: repetition $rep of $REPS$( ((rep == 0)) && echo ' (warm-up)')"
    share_measure share-floor "$rep" "$FLOOR" --one-read tree
    share_measure share-default "$rep" "$CLI" tree
    share_measure share-jobs16 "$rep" "$CLI" --jobs 16 tree
  done
  share_unmount
  local floor_ns row t
  floor_ns=$(per_file_ns share-floor)
  {
    echo "A slow share: $SHARE_FILES camera JPEGs of the comparison tree in $SHARE_FOLDERS folders, renamed in" \
      "place through a file system in user space that adds $((SHARE_DELAY_US / 1000)) ms to each open, read" \
      "and listing."
    machine_note
    echo
    printf '| %-54s | %8s | %9s | %21s |\n' run "time s" "ms/file" "× sequential floor"
    printf '| %-54s | %8s | %9s | %21s |\n' ------------------------------------------------------ -------- --------- \
      ---------------------
    for row in "share-floor:the sequential floor (walk, open, read 64 KiB, rename)" \
      "share-default:tolvane-cli (default look-ahead)" "share-jobs16:tolvane-cli --jobs 16"; do
      t=$(per_file_ns "${row%%:*}")
      printf '| %-54s | %8s | %9s | %21s |\n' "${row#*:}" \
        "$(awk -v v="$t" -v n="$SHARE_FILES" 'BEGIN { printf "%.2f", v * n / 1e9 }')" \
        "$(awk -v v="$t" 'BEGIN { printf "%.2f", v / 1e6 }')" \
        "$(awk -v f="$floor_ns" -v v="$t" 'BEGIN { printf "%.1f× faster", f / v }')"
    done
    echo
    echo "Target: the default look-ahead at least 8× faster than the sequential floor:" \
      "$(verdict "$(ratio "$(per_file_ns share-default)" "$floor_ns")" 0.125)."
  } | tee "$REPORT"
  echo "bench: raw figures in $RESULTS"
}
