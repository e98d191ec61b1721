#!/usr/bin/env bash
# The threaded parts under ThreadSanitizer, in a build folder of their own:
# the engine (playback queue, decoder, playback session), the player's
# fetcher against the reference server, and the download list's worker. Suppressions cover only
# races inside Qt, PulseAudio and Mesa, which are built without the
# sanitizer and so hide their own locking from it (scripts/tsan.supp);
# races in our code are fixed, never suppressed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TSAN_BUILD:-build-tsan}
tests=(test_playback_queue test_decoder test_playback_session test_downloader test_downloads)
cmake -S . -B "$build" -G Ninja -DORVELLA_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVELLA_LOCAL_ENDPOINT= -DORVELLA_LOCAL_HTTP_ENDPOINT= -DORVELLA_TRUSTED_CA= >/dev/null
cmake --build "$build" --target "${tests[@]}" orvella-pack orvella-server orvella-server-ca
# The sanitizer slows playback many times over: the tests wait longer.
export ORVELLA_WAIT_SCALE=${ORVELLA_WAIT_SCALE:-10}
export QTEST_FUNCTION_TIMEOUT=${QTEST_FUNCTION_TIMEOUT:-1500000}
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
regex=$(IFS='|'; echo "^(${tests[*]})\$")
exec scripts/run-tests.sh "$build" -R "$regex"
