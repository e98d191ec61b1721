#!/usr/bin/env bash
# A bounded libFuzzer run over the media parsers (header check, unscrambling,
# the reader's answers, the "kavo" input format), the picture rule and the
# text page (rich text with pictures, links and entities), built with clang
# in a folder of its own and started from the committed seeds. Inputs stay small;
# those that start with 0xFF expand to streams of up to 2 MiB, so that large
# packet tables are part of every run. Exits non-zero on a finding, whose
# input is left in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
# Per input; a machine shared with other work needs more.
timeout=${FUZZ_TIMEOUT:-10}
cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -- -j1
# The text page lays out text: the font library's own caches stay for the
# process and are not leaks of ours.
export LSAN_OPTIONS="suppressions=$PWD/tests/fuzz/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
corpus="$build/corpus"
mkdir -p "$corpus"
exec "$build/fuzz_kavo" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/" "$corpus" tests/fuzz/seeds
