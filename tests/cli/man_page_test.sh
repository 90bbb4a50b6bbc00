#!/usr/bin/env bash
# Checks that each manual page of tolvane-cli has an entry for every option
# its --help lists: a ".TP" line, then the option's tag line, so that no
# option renders inside the entry before it.
#   man_page_test.sh TOLVANE_CLI PAGE...
set -uo pipefail

cli=$1
shift
failures=0
options=$("$cli" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p')
for page in "$@"; do
    for option in $options; do
        # The tag as roff spells it: every "-" escaped.
        tag=${option//-/\\-}
        if ! TAG=$tag awk '
            BEGIN { tag = ENVIRON["TAG"] }
            previous == ".TP" && ($0 == ".B " tag || index($0, ".BI " tag " ") == 1 ||
                                  index($0, ".BR " tag " ") == 1) { found = 1 }
            { previous = $0 }
            END { exit !found }' "$page"; then
            echo "FAIL: $page has no entry (.TP, then its tag) for $option"
            failures=$((failures + 1))
        fi
    done
done
if ((failures)); then
    echo "$failures option entries missing"
    exit 1
fi
echo "every option has its entry"
