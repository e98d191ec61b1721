#!/bin/bash
# The Windows build: orvella.exe and the publisher tools cross-compiled
# against the SDK of sdk.sh, their DLLs and Qt plugins gathered, and the
# installer orvella-setup-<version>.exe made with NSIS.
#
#   build.sh [BUILD]        (BUILD defaults to build-windows)
#
# The SDK's prefix comes from ORVELLA_WIN_SDK, else ~/.cache/orvella-win-sdk.
# Extra cmake options may be given in CMAKE_FLAGS.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build-windows}
sdk=${ORVELLA_WIN_SDK:-$HOME/.cache/orvella-win-sdk}
for stamp in openssl httplib sqlite zlib ffmpeg wintab qtbase qtsvg qtmultimedia; do
    [ -e "$sdk/stamps/$stamp" ] || {
        echo "windows: the SDK in $sdk lacks $stamp; run scripts/windows/sdk.sh first" >&2
        exit 1
    }
done

# shellcheck disable=SC2086 # CMAKE_FLAGS holds several options
cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$src/scripts/windows/toolchain.cmake" -DORVELLA_WIN_SDK="$sdk" \
    -DCMAKE_BUILD_TYPE=Release \
    -DORVELLA_LOCAL_ENDPOINT= -DORVELLA_LOCAL_HTTP_ENDPOINT= -DORVELLA_TRUSTED_CA= ${CMAKE_FLAGS:-}
bash "$src/scripts/check-build-settings.sh" "$build"
cmake --build "$build" --target orvella orvella-pack orvella-preview
bash "$src/scripts/windows/package.sh" "$build"
