#!/usr/bin/env bash
# Fails when a build folder is set up for the demo or for development: its
# cache names a local stand-in for the service or an extra certificate
# authority, or the demo has used it. A normal build (make build, make test,
# the package) must talk to the real hosts and trust only the system's
# authorities.
set -euo pipefail
build=${1:-build}
cache="$build/CMakeCache.txt"
[ -f "$cache" ] || { echo "check-build-settings: no $cache" >&2; exit 1; }
status=0
for name in ORVELLA_LOCAL_ENDPOINT ORVELLA_LOCAL_HTTP_ENDPOINT ORVELLA_TRUSTED_CA; do
    value=$(sed -n "s/^$name:[A-Z]*=//p" "$cache")
    if [ -n "$value" ]; then
        echo "check-build-settings: $build has $name=$value (a demo or development setting)" >&2
        status=1
    fi
done
if [ -f "$build/.orvella-demo-build" ]; then
    echo "check-build-settings: $build is the demo's build folder" >&2
    status=1
fi
exit $status
