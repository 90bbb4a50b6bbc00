#!/usr/bin/env bash
# Kills tolvane-cli runs that keep files together at random moments with
# SIGKILL, then retries the run or undoes it, and checks every time that
# each file is there under exactly one name, that no group is split, and
# that no file of the run's own is left behind. Half the trials rename in
# place, half copy into a save folder; half retry, half undo. A copy run
# copies every file it collects again, so its retry is an undo, then the run
# once more. Prints the counts.
#   bench/kill_retry.sh TOLVANE_CLI [TRIALS] [GROUPS]
set -uo pipefail

cli=$1
trials=${2:-30}
groups=${3:-400}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state

# GROUPS groups of a photo, a video and a sidecar; every file holds its
# own name, so that it is known under any name.
make_tree() {
    rm -rf "$work/src" "$work/save"
    mkdir -p "$work/src" "$work/save"
    local g name
    for ((g = 0; g < groups; g++)); do
        for name in "IMG_$g.JPG" "IMG_$g.MOV" "IMG_$g.xmp"; do
            printf '%s' "$name" >"$work/src/$name"
        done
        touch -d "@$((1692102605 + 60 * g))" "$work/src/IMG_$g".*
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
"$cli" --keep-together "$work/src" >/dev/null 2>&1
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
    ((copy)) && args+=(--save "$work/save")
    args+=("$work/src")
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
        check "$work/src" no >"$work/report" || ok=0
        if ((retry)); then
            check "$work/save" yes >>"$work/report" || ok=0
        elif [[ -n $(ls -A "$work/save") ]]; then
            echo "  the undo left copies: $(ls -A "$work/save" | head -3 | tr '\n' ' ')" >>"$work/report"
            ok=0
        fi
    else
        check "$work/src" "$( ((retry)) && echo yes || echo no)" >"$work/report" || ok=0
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
