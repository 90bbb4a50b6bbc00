# shellcheck shell=bash
# The cost of the choices that find more dates and number in shot order,
# sourced by bench.sh (--options). Each row times a run with the choice
# against the same run without it, on fresh copies of one tree, back to back
# in every repetition.

# make_dated_sidecars_tree: SIDECARS_TREE = FILES JPEG files without EXIF
# in FILES / 100 folders, each dated only by a file beside it: every other
# one by a Takeout JSON, the rest by an XMP sidecar, as an export or a
# messenger leaves them.
make_dated_sidecars_tree() {
  SIDECARS_TREE="$OUT/options/sidecars-n$FILES"
  [[ -f $SIDECARS_TREE.done ]] && return 0
  rm -rf "$SIDECARS_TREE"
  local folders=$((FILES / 100 > 0 ? FILES / 100 : 1)) i folder stamp
  for ((i = 0; i < FILES; i++)); do
    folder="$SIDECARS_TREE/f$((i % folders))"
    ((i < folders)) && mkdir -p "$folder"
    printf '\xff\xd8\xff\xd9' >"$folder/photo_$i.jpg"
    stamp=$((1600000000 + i * 7))
    if ((i % 2)); then
      printf '{"title": "photo_%d.jpg", "photoTakenTime": {"timestamp": "%d"}}\n' "$i" "$stamp" \
        >"$folder/photo_$i.jpg.supplemental-metadata.json"
    else
      printf '<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:exif="http://ns.adobe.com/exif/1.0/" exif:DateTimeOriginal="2020-09-13T12:%02d:%02d"/></rdf:RDF></x:xmpmeta>\n' \
        "$((i / 60 % 60))" "$((i % 60))" >"$folder/photo_$i.xmp"
    fi
  done
  touch "$SIDECARS_TREE.done"
}

# options_row NAME WITH WITHOUT LIMIT: a row of WITH against WITHOUT per file
# (also the import benchmark's).
options_row() {
  local name=$1 with=$2 without=$3 limit=$4 ratio paired
  ratio=$(ratio "$(per_file_ns "$with")" "$(per_file_ns "$without")")
  paired=$(paired_ratio "$with" "$without")
  printf '| %-44s | %8s | %8s | %6s | %8s | %7s | %-12s |\n' "$name" \
    "$(us_per_file "$(per_file_ns "$with")")" "$(us_per_file "$(per_file_ns "$without")")" \
    "$ratio" "$paired" "$(peak_mb "$with")" "$(verdict "$ratio" "$limit")"
}

options() {
  local n=$FILES folders=$((FILES / 100 > 0 ? FILES / 100 : 1))
  make_tree "$FILES" "$folders"
  make_ties_tree "burst-n$n" --files "$n" --tie 10-30 --folders "$folders" --by exif
  local burst=$TIES_TREE
  make_dated_sidecars_tree
  start_results "options-n$FILES"
  local rep first=$((WARMUP ? 0 : 1))
  for ((rep = first; rep <= REPS; rep++)); do
    echo "bench: repetition $rep of $REPS$( ((rep == 0)) && echo ' (warm-up)')"
    ties_measure tree-plain "$TREE" "$rep" 0 "$CLI" --video tree
    ties_measure tree-dates "$TREE" "$rep" 0 "$CLI" --video --more-dates tree
    ties_measure burst-plain "$burst" "$rep" 0 "$CLI" tree
    ties_measure burst-shot "$burst" "$rep" 0 "$CLI" --order shot tree
    ties_measure sidecars-plain "$SIDECARS_TREE" "$rep" 0 "$CLI" tree
    ties_measure sidecars-dates "$SIDECARS_TREE" "$rep" 0 "$CLI" --more-dates tree
  done
  {
    echo "More dates and shot order: $n files a tree (the comparison tree, seed $SEED; the burst" \
      "tree of the ties benchmark; a tree of JPEGs without EXIF, each dated by a Takeout JSON or an" \
      "XMP sidecar beside it), per file."
    machine_note
    echo
    printf '| %-44s | %8s | %8s | %6s | %8s | %7s | %-12s |\n' run "µs with" "µs w/o" "×" "× paired" "peak MB" target
    printf '| %-44s | %8s | %8s | %6s | %8s | %7s | %-12s |\n' -------------------------------------------- \
      -------- -------- ------ -------- ------- ------------
    options_row "comparison tree, --more-dates (≤ 1.1)" tree-dates tree-plain 1.1
    options_row "burst tree, --order shot (≤ 1.2)" burst-shot burst-plain 1.2
    options_row "every file dated by JSON or XMP, --more-dates" sidecars-dates sidecars-plain 99
  } | tee "$REPORT"
  echo "bench: raw figures in $RESULTS"
}
