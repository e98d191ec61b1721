#!/usr/bin/env bash
# Starts the player on a data folder of its own under the build tree, so the
# demo never touches the user's library.
set -euo pipefail
build=${1:-build}
data="$(cd "$build" && pwd)/demo-home"
mkdir -p "$data"
export XDG_DATA_HOME="$data"
exec "$build/app/orvella"
