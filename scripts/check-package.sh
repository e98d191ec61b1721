#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user gets:
# the menu entry, the AppStream data, each program's --help and --version
# from the prefix, no reference server, the hardening of every program;
# then the publishers' server component on its own; then the Debian
# packages (lintian, their contents, the hardening of what they ship).
#   scripts/check-package.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/user
server=$work/server

cmake --build "$build" --target all
cmake --install "$build" --prefix "$prefix" > /dev/null
desktop-file-validate "$prefix/share/applications/orvella.desktop"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml
for need in share/icons/hicolor/scalable/apps/orvella.svg \
            share/icons/hicolor/256x256/apps/orvella.png \
            share/orvella/translations/English.qm share/orvella/help/en/index.html \
            share/orvella/help/fa/index.html share/man/man1/orvella.1.gz; do
    [[ -s "$prefix/$need" ]] || { echo "missing from the install: $need"; exit 1; }
done
# The reference server is for publishers: a plain install leaves it out.
for unwanted in bin/orvella-server share/man/man1/orvella-server.1.gz share/doc/orvella-server; do
    [[ ! -e "$prefix/$unwanted" ]] || { echo "users get the reference server: $unwanted"; exit 1; }
done
cmake --install "$build" --prefix "$server" --component server > /dev/null
for need in bin/orvella-server share/man/man1/orvella-server.1.gz \
            share/doc/orvella-server/copyright; do
    [[ -s "$server/$need" ]] || { echo "missing from the server component: $need"; exit 1; }
done
[[ ! -e "$server/bin/orvella" ]] || { echo "the server component holds the player"; exit 1; }
# No display: the answers must come before the window system is needed.
for tool in "$prefix"/bin/orvella "$prefix"/bin/orvella-pack "$prefix"/bin/orvella-preview \
            "$server"/bin/orvella-server; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tool" --help > /dev/null
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tool" --version
done
bash scripts/check-hardening.sh "$prefix"/bin/* "$server"/bin/*

rm -f "$build"/orvella_*_amd64.deb "$build"/orvella-server_*_amd64.deb
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(ls "$build"/orvella_*_amd64.deb)
serverdeb=$(ls "$build"/orvella-server_*_amd64.deb)
for package in "$deb" "$serverdeb"; do
    dpkg-deb --field "$package"
    dpkg-deb --contents "$package"
    # What the package ships is what was checked above: stripped, still hardened.
    dpkg-deb --extract "$package" "$work/unpacked"
done
if dpkg-deb --contents "$deb" | grep -q orvella-server; then
    echo "the user package holds the reference server"
    exit 1
fi
bash scripts/check-hardening.sh "$work"/unpacked/usr/bin/*
# Errors fail the check, and so do missing hardening flags; other warnings
# are shown for the reader.
lintian -I --fail-on error --tag-display-limit 0 "$deb" "$serverdeb" | tee "$work/lintian.log"
if grep -E '(^| )hardening-no-' "$work/lintian.log"; then
    echo "lintian finds programs without hardening"
    exit 1
fi
echo "package check passed: $deb $serverdeb"
