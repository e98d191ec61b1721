#!/usr/bin/env bash
set -euo pipefail
build=${1:-build}
exec "$(dirname "$0")/with-session.sh" ctest --test-dir "$build" --output-on-failure -j2 "${@:2}"
