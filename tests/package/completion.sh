#!/bin/bash
# What the bash completion of tellaro-cli offers, case by case.
# usage: completion.sh TELLARO_CLI COMPLETION_FILE
#   COMPLETION_FILE "loader": found the way an interactive shell finds it,
#   through bash-completion's loader (for the installed package).
set -u
CLI="$1"
if [ "$2" = loader ]; then
    # shellcheck disable=SC1091
    . /usr/share/bash-completion/bash_completion
    _completion_loader tellaro-cli
else
    # shellcheck disable=SC1090
    . "$2"
fi
func=$(complete -p tellaro-cli 2>/dev/null | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[ -n "$func" ] || { echo "FAIL: no completion registered for tellaro-cli"; exit 1; }

# Prints, sorted, what completing the last of the given words offers.
offers() {
    COMP_WORDS=("$CLI" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$func" tellaro-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

failures=0
# expect WANT WORDS...: the offer is exactly WANT.
expect() {
    local want="$1" got
    shift
    got="$(offers "$@")"
    if [ "$got" != "$want" ]; then
        echo "FAIL: tellaro-cli $* <Tab> offers '$got', expected '$want'"
        failures=$((failures + 1))
    fi
}

today=$(date +%Y-%m-%d)
month=$(date +%Y-%m)
feb2024=$(for d in $(seq -w 1 29); do printf '2024-02-%s ' "$d"; done | sed 's/ $//')
feb2023=$(for d in $(seq -w 1 28); do printf '2023-02-%s ' "$d"; done | sed 's/ $//')

expect "notes" no
expect "notes" --home /tmp/x no
expect "--data-dir --help --home --version" --
expect "date-add delete-day drop-files duplicate" d
expect "add get set" notes ""
expect "$today" notes get ""
expect "$feb2024" notes get 2024-02-
expect "$feb2023" notes get 2023-02-
expect "2024-10- 2024-11- 2024-12-" notes get 2024-1
expect "" notes get 2024-02-31
expect "$month" holidays show ""
expect "2024-10 2024-11 2024-12" holidays show 2024-1
expect "days months weeks" purge --age 3 --unit ""
expect "$today" purge --age 3 --unit days --today ""
expect "weekdays weeks" date-add 2024-01-31 3 we
expect "notes,schedules" duplicate 2024-01-01 --what notes,sch
expect "--from --to --what --yes" range-delete --from 2024-01-01 --
expect "--month" find cake --mo
expect "merge replace" paste --from 2024-01-01 --to 2024-01-02 --mode ""
expect "" notes set 2024-01-01 --note ""

# Every command of --help is offered, and nothing else.
want="$("$CLI" --help | sed -n 's/^  \([a-z][a-z-]*\).*/\1/p' | sort | tr '\n' ' ' | sed 's/ $//')"
[ -n "$want" ] || { echo "FAIL: --help lists no commands"; failures=$((failures + 1)); }
expect "$want" ""

# A directory is completed where one is wanted.
dir=$(mktemp -d)
mkdir "$dir/calendars" "$dir/old calendars"
expect "$dir/calendars" --data-dir "$dir/cal"
expect "$dir/old calendars" --home "$dir/o"
offers --home "$dir/o" >/dev/null
[ "${#COMPREPLY[@]}" -eq 1 ] || {
    echo "FAIL: a folder name with a space is offered as ${#COMPREPLY[@]} words"
    failures=$((failures + 1))
}
rm -rf "$dir"

[ "$failures" -eq 0 ] || exit 1
echo "completion: ok"
