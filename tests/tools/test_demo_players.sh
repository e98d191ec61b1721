#!/usr/bin/env bash
# The demo keeps its course server while a player it started has started
# itself anew (a language change): its wait outlasts the detached successor,
# ignores a player on another library, and ends once the successor has gone.
#
#   test_demo_players.sh SOURCE_DIR
set -euo pipefail
src=$1
tmp=$(mktemp -d)
cleanup() {
    # The stand-ins this test started: their path is its own temporary one.
    local pid
    for pid in $(pgrep -f "^$tmp/orvella " || true); do
        kill -KILL "$pid" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A stand-in player: a program at a path of its own, which runs until it
# is killed.
cp "$(command -v sleep)" "$tmp/orvella"
mkdir -p "$tmp/demo" "$tmp/own"

# The first player starts its successor detached and ends, as the relaunch
# after a language change does: the successor is not the script's child.
XDG_DATA_HOME="$tmp/demo" bash -c 'setsid -f "$0" 1000 </dev/null >/dev/null 2>&1' "$tmp/orvella"
# Another player on the user's own library.
XDG_DATA_HOME="$tmp/own" setsid -f "$tmp/orvella" 1001 </dev/null >/dev/null 2>&1
successor=$(pgrep -f "^$tmp/orvella 1000$") || fail "the successor did not start"
pgrep -f "^$tmp/orvella 1001$" >/dev/null || fail "the other player did not start"

wait_players() { bash "$src/scripts/wait-demo-players.sh" "$tmp/orvella" "$tmp/demo" 0.1; }

# While the successor runs the wait does not end (timeout's 124).
status=0
timeout 3 bash -c "$(declare -f wait_players); src='$src' tmp='$tmp' wait_players" || status=$?
[ "$status" = 124 ] || fail "the wait ended (status $status) while the successor ran"

# Once it has gone the wait ends at once with 0, though the player on the
# other library still runs.
kill "$successor"
status=0
timeout 30 bash -c "$(declare -f wait_players); src='$src' tmp='$tmp' wait_players" || status=$?
[ "$status" = 0 ] || fail "the wait did not end after the successor (status $status)"
pgrep -f "^$tmp/orvella 1001$" >/dev/null || fail "the other player was touched"
echo "PASS"
