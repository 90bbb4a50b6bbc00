#!/usr/bin/env bash
# Kills tolvane-cli runs that keep files together at random moments with
# SIGKILL, then retries the run or undoes it, and checks every time that
# each file is there under exactly one name, that no group is split, and
# that no file of the run's own is left behind. Half the trials rename in
# place, half copy into a save folder; half retry, half undo. A copy run
# copies every file it collects again, so its retry is an undo, then the run
# once more. Prints the counts.
#
# With --exfat the files lie on an exFAT image mounted through FUSE
# (exfat-fuse, on a loop device: it takes root), whose inode numbers are
# made up as names are looked up; it is unmounted and mounted again between
# the kill and the retry or undo. Where that cannot be done, the trials are
# skipped with the reason, and the script exits 0.
#   bench/kill_retry.sh TOLVANE_CLI [TRIALS] [GROUPS] [--exfat]
set -uo pipefail

cli=$1
trials=${2:-30}
groups=${3:-400}
exfat=$([[ ${4:-} == --exfat ]] && echo 1 || echo 0)
work=$(mktemp -d)
loop=
cleanup() {
    if [[ -n $loop ]]; then
        umount "$work/card" 2>/dev/null
        losetup -d "$loop" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_STATE_HOME=$work/state
files=$work

skip() {
    echo "exFAT trials skipped: $1"
    exit 0
}

# Unmounts the card and mounts it again: its files get new numbers.
remount() {
    ((exfat)) || return 0
    umount "$work/card" || return 1
    mount.exfat-fuse "$loop" "$work/card" >/dev/null 2>&1
}

if ((exfat)); then
    command -v mount.exfat-fuse >/dev/null || skip "mount.exfat-fuse is missing (apt-get install exfat-fuse)"
    command -v mkfs.exfat >/dev/null || skip "mkfs.exfat is missing (apt-get install exfatprogs)"
    [[ -c /dev/fuse ]] || skip "/dev/fuse is missing"
    ((EUID == 0)) || skip "a loop device takes root"
    truncate -s 256M "$work/card.img" && mkfs.exfat "$work/card.img" >/dev/null 2>&1 ||
        skip "the exFAT image cannot be made"
    loop=$(losetup -f --show "$work/card.img" 2>/dev/null) || skip "no loop device"
    mkdir -p "$work/card"
    mount.exfat-fuse "$loop" "$work/card" >/dev/null 2>&1 || skip "the image cannot be mounted"
    files=$work/card
    echo "files on exFAT through FUSE ($loop), mounted again after each kill"
fi

# GROUPS groups of a photo, a video and a sidecar; every file holds its
# own name, so that it is known under any name.
make_tree() {
    rm -rf "$files/src" "$files/save"
    mkdir -p "$files/src" "$files/save"
    local g name
    for ((g = 0; g < groups; g++)); do
        for name in "IMG_$g.JPG" "IMG_$g.MOV" "IMG_$g.xmp"; do
            printf '%s' "$name" >"$files/src/$name"
        done
        touch -d "@$((1692102605 + 60 * g))" "$files/src/IMG_$g".*
    done
}

# Checks the folder the files end in: each file once, each group under one
# stem, and nothing else. renamed: the files may have new names, else each
# must have its own.
check() {
    local folder=$1 renamed=$2 path name content stem
    declare -A seen=() stemOf=()
    local problems=0
    for path in "$folder"/* "$folder"/.[!.]*; do
        [[ -e $path ]] || continue
        name=${path##*/}
        content=$(cat "$path")
        if [[ -z $content || $name == .* ]]; then
            echo "  left behind: $name"
            problems=$((problems + 1))
            continue
        fi
        if [[ -n ${seen[$content]:-} ]]; then
            echo "  twice: $content as ${seen[$content]} and $name"
            problems=$((problems + 1))
        fi
        seen[$content]=$name
        if [[ $renamed == no && $name != "$content" ]]; then
            echo "  not back: $content is $name"
            problems=$((problems + 1))
        fi
        stem=${content%%.*}
        if [[ -n ${stemOf[$stem]:-} && ${stemOf[$stem]} != "${name%%.*}" ]]; then
            echo "  split: $stem under ${stemOf[$stem]} and ${name%%.*}"
            problems=$((problems + 1))
        fi
        stemOf[$stem]=${name%%.*}
    done
    if ((${#seen[@]} != 3 * groups)); then
        echo "  $((3 * groups - ${#seen[@]})) files missing in $folder"
        problems=$((problems + 1))
    fi
    return $((problems > 0))
}

# How long a whole run takes here, to kill within it.
make_tree
start=$(date +%s%N)
"$cli" --keep-together "$files/src" >/dev/null 2>&1
span=$((($(date +%s%N) - start) / 1000000))
rm -rf "$XDG_STATE_HOME"
echo "a whole run of $((3 * groups)) files takes ${span} ms; kills fall within it"

passed=0 failed=0 killedMidRun=0 finishedFirst=0 settledRuns=0 killedBeforeAnAct=0
for ((t = 1; t <= trials; t++)); do
    copy=$((t % 2))
    retry=$(((t / 2) % 2))
    make_tree
    rm -rf "$XDG_STATE_HOME"
    args=(--keep-together)
    ((copy)) && args+=(--save "$files/save")
    args+=("$files/src")
    delay=$((RANDOM % (span + 1)))
    "$cli" "${args[@]}" >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    if kill -KILL "$pid" 2>/dev/null; then
        killedMidRun=$((killedMidRun + 1))
    else
        finishedFirst=$((finishedFirst + 1))
    fi
    wait "$pid" 2>/dev/null
    remount || skip "the card cannot be mounted again"
    status=0
    if ((copy || !retry)); then
        "$cli" --undo >/dev/null 2>"$work/err"
        status=$?
        # Killed before its first act: there is no run to undo, and the
        # folders say whether that is so.
        if ((status == 2)) && grep -q 'no run to undo' "$work/err"; then
            status=0
            killedBeforeAnAct=$((killedBeforeAnAct + 1))
        fi
    fi
    if ((retry && status == 0)); then
        "$cli" "${args[@]}" >/dev/null 2>>"$work/err"
        status=$?
    fi
    grep -q 'taken back first' "$work/err" && settledRuns=$((settledRuns + 1))
    what="$( ((copy)) && echo copy || echo in-place), killed after ${delay} ms, then $( ((retry)) && echo retry || echo undo)"
    ((copy && retry)) && what+=" (undo, then the run)"
    ok=1
    if ((status != 0)); then
        echo "trial $t ($what): exit status $status"
        sed 's/^/  /' "$work/err" | head -5
        ok=0
    fi
    if ((copy)); then
        check "$files/src" no >"$work/report" || ok=0
        if ((retry)); then
            check "$files/save" yes >>"$work/report" || ok=0
        elif [[ -n $(ls -A "$files/save") ]]; then
            echo "  the undo left copies: $(ls -A "$files/save" | head -3 | tr '\n' ' ')" >>"$work/report"
            ok=0
        fi
    else
        check "$files/src" "$( ((retry)) && echo yes || echo no)" >"$work/report" || ok=0
    fi
    if ((ok)); then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "trial $t ($what): FAILED"
        head -10 "$work/report"
    fi
done
echo "trials: $trials (in place $((trials / 2)), copying $(((trials + 1) / 2)))"
echo "killed mid-run: $killedMidRun (of them before their first act, then undone: $killedBeforeAnAct), finished before the kill: $finishedFirst"
echo "retries and undos that first took back a half-done group: $settledRuns"
echo "every file once, no group split, nothing left behind: $passed; failed: $failed"
((failed == 0))
