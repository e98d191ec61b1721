#!/usr/bin/env bash
# Waits until no demo player runs any more: no process of PROGRAM whose
# XDG_DATA_HOME is DATA_HOME. A language change or a reset of the store
# ends the player and starts it anew as a detached process, which the demo
# script cannot wait for as its child; the course server must outlive it.
#
#   wait-demo-players.sh PROGRAM DATA_HOME [POLL_SECONDS]
set -uo pipefail
program="$(readlink -f "$1")"
data_home=$2
poll=${3:-1}

running() {
    local proc pid
    for proc in /proc/[0-9]*; do
        pid=${proc#/proc/}
        [ "$pid" = "$$" ] && continue
        [ "$(readlink "$proc/exe" 2>/dev/null)" = "$program" ] || continue
        # Only the demo's own players: another instance on the user's
        # library is none of the demo's business.
        if tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qxF "XDG_DATA_HOME=$data_home"; then
            return 0
        fi
    done
    return 1
}

while running; do
    sleep "$poll"
done
exit 0
