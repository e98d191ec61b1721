#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user gets:
# the menu entry, the AppStream data, each program's --help and --version
# from the prefix, then the Debian package (lintian, its contents).
#   scripts/check-package.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --build "$build" --target all
cmake --install "$build" --prefix "$prefix" > /dev/null
desktop-file-validate "$prefix/share/applications/orvella.desktop"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml
for need in share/icons/hicolor/scalable/apps/orvella.svg \
            share/icons/hicolor/256x256/apps/orvella.png \
            share/orvella/translations/English.qm share/man/man1/orvella.1.gz; do
    [[ -s "$prefix/$need" ]] || { echo "missing from the install: $need"; exit 1; }
done
# No display: the answers must come before the window system is needed.
for tool in orvella orvella-pack orvella-preview orvella-server; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/$tool" --help > /dev/null
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/$tool" --version
done

(cd "$build" && cpack -G DEB > /dev/null)
deb=$(ls "$build"/orvella_*_amd64.deb)
dpkg-deb --field "$deb"
dpkg-deb --contents "$deb"
# Errors fail the check; warnings are shown for the reader.
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "package check passed: $deb"
