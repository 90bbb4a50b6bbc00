#!/usr/bin/env bash
# Sources the bash completion of tolvane-cli and asks it for the words a user
# would get on Tab, in a folder holding two folders and a file.
# With the program as well, the options it completes are the ones its
# --help lists.
#   completion_test.sh COMPLETION_FILE [TOLVANE_CLI]
set -uo pipefail

completion=$1
cli=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/Album 2023" "$work/DCIM"
touch "$work/notes.txt"
cd "$work" || exit 1

# shellcheck source=/dev/null
source "$completion" || exit 1
function=$(complete -p tolvane-cli | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
if [[ -z $function ]]; then
    echo "FAIL: sourcing $completion registers no function for tolvane-cli"
    exit 1
fi

failures=0
# expect "WORDS (the last is the word under the cursor)" "EXPECTED REPLY"
expect() {
    local -a words
    read -r -a words <<<"$1"
    [[ $1 == *' ' ]] && words+=('')
    COMP_WORDS=(tolvane-cli "${words[@]}")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$function" tolvane-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd'|')
    if [[ $got != "$2" ]]; then
        echo "FAIL: tolvane-cli $1<Tab>: got '$got', expected '$2'"
        failures=$((failures + 1))
    fi
}

expect "--m" "--mode|--more-dates|--more-formats"
expect "--mod" "--mode"
expect "--mor" "--more-dates|--more-formats"
expect "--order " "list|shot"
expect "--zone " "auto"
expect "--z" "--zone"
expect "--v" "--verbose|--version|--video|--video-time"
expect "--video-time " "file|media"
expect "--video-time=m" "--video-time=media"
expect "--mode " "1|2|3|4"
expect "--mode 3" "3"
expect "--mode = " "1|2|3|4"
expect "--mode=" "--mode=1|--mode=2|--mode=3|--mode=4"
expect "--save=D" "--save=DCIM"
expect "--save " "Album 2023|DCIM"
expect "--save D" "DCIM"
expect "--video --mode 2 " "Album 2023|DCIM"
expect "--prefix " ""
expect "--jobs " ""
expect "--j" "--jobs"
expect "--n" "--null"
expect "-- --m" ""
expect "--mode 1 A" "Album 2023"
# Each command completes its own options only.
expect "--undo --" "--dry-run|--help|--version"
expect "--undo --d" "--dry-run"
expect "--dry-run --undo --" "--dry-run|--help|--version"
expect "--list-runs --" "--help|--null|--version"
expect "--list-runs " ""
# The RUN of --undo: the journals kept.
export XDG_STATE_HOME=$work/state
mkdir -p "$XDG_STATE_HOME/tolvane/runs"
touch "$XDG_STATE_HOME/tolvane/runs/20261215T173005Z.journal" \
    "$XDG_STATE_HOME/tolvane/runs/20261216T090000Z.journal"
expect "--undo " "20261215T173005Z.journal|20261216T090000Z.journal"
expect "--undo 202612" "20261215T173005Z.journal|20261216T090000Z.journal"
expect "--dry-run --undo 2026121" "20261215T173005Z.journal|20261216T090000Z.journal"
expect "--undo 20261216" "20261216T090000Z.journal"

if [[ -n $cli ]]; then
    expect "--" "$("$cli" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p' | sort | paste -sd'|')"
fi

if ((failures)); then
    echo "$failures completion case(s) failed"
    exit 1
fi
echo "completion cases passed"
