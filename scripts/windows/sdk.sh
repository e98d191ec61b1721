#!/bin/bash
# Builds the libraries the Windows build links, once, into a prefix outside
# the repository: OpenSSL, SQLite, FFmpeg and Qt, cross-compiled with
# MinGW-w64 from Debian's own sources.
#
#   bash scripts/windows/sdk.sh [PREFIX]
#
# PREFIX defaults to $ORVELLA_WIN_SDK, else ~/.cache/orvella-win-sdk. Each
# step leaves a stamp in PREFIX/stamps and is skipped when its stamp is there,
# so a run that failed starts again where it stopped. Each step's output goes
# to PREFIX/logs/STEP.log; this script prints one line per step with its time.
# A first run takes one to two hours on two cores.
set -euo pipefail

PREFIX=${1:-${ORVELLA_WIN_SDK:-$HOME/.cache/orvella-win-sdk}}
JOBS=${JOBS:-$(nproc)}
HOST=x86_64-w64-mingw32
SRC=$PREFIX/src
WORK=$PREFIX/build
STAMPS=$PREFIX/stamps
LOGS=$PREFIX/logs
TOOLS=$PREFIX/toolchain/bin
mkdir -p "$PREFIX" "$SRC" "$WORK" "$STAMPS" "$LOGS" "$TOOLS"
PREFIX=$(cd "$PREFIX" && pwd)

# The posix-threads flavour of the cross compilers, under their plain names:
# Qt and the program use std::thread and std::mutex, which the win32 flavour
# lacks. A folder of links keeps the machine's alternatives as they are.
PATH=$TOOLS:$PATH
export PATH

say() { printf '%s %s\n' "$(date -u +%H:%M:%S)" "$*"; }

# step NAME FUNCTION: runs FUNCTION once, logging to logs/NAME.log.
step() {
    local name=$1 fn=$2
    if [ -e "$STAMPS/$name" ]; then
        say "== $name: already built ($(cat "$STAMPS/$name")), skipped"
        return
    fi
    say "== $name: starting (log: $LOGS/$name.log)"
    local start=$SECONDS
    # In the background, so that errexit holds inside the step (it is off in
    # any command whose status an "if" tests).
    ( set -euo pipefail; "$fn" ) >"$LOGS/$name.log" 2>&1 &
    if ! wait $!; then
        say "== $name: FAILED after $((SECONDS - start))s; the end of its log:"
        tail -n 40 "$LOGS/$name.log"
        exit 1
    fi
    local took=$((SECONDS - start))
    printf '%dm%02ds\n' $((took / 60)) $((took % 60)) >"$STAMPS/$name"
    say "== $name: done in $(cat "$STAMPS/$name")"
}

# The Debian source of PACKAGE, unpacked with Debian's patches applied; prints
# its folder.
source_dir() {
    local d
    d=$(find "$SRC" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | sort | tail -n 1)
    [ -n "$d" ] || { echo "no source of $1 in $SRC" >&2; return 1; }
    echo "$d"
}

# configured DIR ARGS...: enters DIR, made if missing; true when DIR was
# configured with the same ARGS before. Qt's build then goes on where a run
# that was stopped left it, instead of starting over.
configured() {
    local dir=$1
    shift
    mkdir -p "$dir" && cd "$dir" || { echo "cannot enter $dir"; exit 1; }
    [ -f Makefile ] && [ -f .orvella-configured ] &&
        [ "$(cat .orvella-configured)" = "$(printf '%s\n' "$@" | sha256sum)" ] && return 0
    # Anything else in there is from other options: start clean.
    find . -mindepth 1 -delete
    return 1
}
mark_configured() {
    local dir=$1
    shift
    printf '%s\n' "$@" | sha256sum >"$dir/.orvella-configured"
}

# --- tools and sources ------------------------------------------------------

deps() {
    local need=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix nasm nsis wine64 dpkg-dev tcl
        perl python3 pkg-config)
    local missing=()
    for p in "${need[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
    # apt-get source needs deb-src lines for the suites the machine installs from.
    if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        [ "$(id -u)" = 0 ] || { echo "add deb-src lines to apt's sources (needs root)"; return 1; }
        python3 - <<'EOF'
import glob, re
out = []
for path in glob.glob('/etc/apt/sources.list.d/*.sources'):
    text = open(path).read()
    for stanza in re.split(r'\n\s*\n', text):
        if re.search(r'^Types:\s*deb\b', stanza, re.M) and 'debian' in stanza:
            out.append(re.sub(r'^Types:.*$', 'Types: deb-src', stanza.strip(), flags=re.M))
for path in ['/etc/apt/sources.list'] + glob.glob('/etc/apt/sources.list.d/*.list'):
    try:
        for line in open(path):
            if line.startswith('deb ') and 'debian' in line:
                out.append('deb-src ' + line[4:].strip())
    except FileNotFoundError:
        pass
open('/etc/apt/sources.list.d/orvella-deb-src.sources' if out and out[0].startswith('Types')
     else '/etc/apt/sources.list.d/orvella-deb-src.list', 'w').write('\n\n'.join(out) + '\n')
EOF
        apt-get update
    elif [ ${#missing[@]} -gt 0 ]; then
        apt-get update
    fi
    if [ ${#missing[@]} -gt 0 ]; then
        [ "$(id -u)" = 0 ] || { echo "install as root: ${missing[*]}"; return 1; }
        DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
    fi
}

toolchain() {
    for t in gcc g++ c++ cpp gcc-ar gcc-nm gcc-ranlib; do
        ln -sf "/usr/bin/$HOST-$t-posix" "$TOOLS/$HOST-$t"
    done
    for t in ar nm ranlib ld strip windres objdump dlltool as objcopy; do
        ln -sf "/usr/bin/$HOST-$t" "$TOOLS/$HOST-$t"
    done
    "$TOOLS/$HOST-g++" -v 2>&1 | grep -q 'Thread model: posix'
}

# apt-get source PACKAGE into SRC, unless it is there already.
fetch() {
    local p=$1
    (
        cd "$SRC"
        ls -d "$p"-*/ >/dev/null 2>&1 && exit 0
        # The newest version may be missing from the mirror (a security
        # update listed before its files arrive): then the older ones in turn.
        apt-get source "$p" && exit 0
        for v in $(apt-cache showsrc "$p" | sed -n 's/^Version: //p' | sort -rV | uniq); do
            rm -f "${p}_"*
            apt-get source "$p=$v" && exit 0
        done
        echo "no version of $p could be fetched"
        exit 1
    )
}

sources() {
    for p in zlib openssl sqlite3 cpp-httplib ffmpeg qtbase-opensource-src qtsvg-opensource-src \
        qtmultimedia-opensource-src; do
        fetch "$p"
    done
}

# --- the libraries -------------------------------------------------------------

build_openssl() {
    local s
    s=$(source_dir openssl)
    rm -rf "$WORK/openssl" && mkdir -p "$WORK/openssl" && cd "$WORK/openssl"
    "$s/Configure" mingw64 --cross-compile-prefix=$HOST- --prefix="$PREFIX" --libdir=lib \
        --openssldir="$PREFIX/ssl" shared no-tests no-capieng
    make -j"$JOBS"
    make install_sw
}

build_sqlite() {
    local s
    s=$(source_dir sqlite3)
    rm -rf "$WORK/sqlite" && mkdir -p "$WORK/sqlite" && cd "$WORK/sqlite"
    # The amalgamation is generated by host tools (tclsh, lemon), then
    # cross-compiled alone into a DLL.
    "$s/configure" --disable-readline --disable-tcl
    make sqlite3.c sqlite3.h
    local flags=(-O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS
        -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_RTREE -DSQLITE_ENABLE_COLUMN_METADATA
        -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_SECURE_DELETE
        -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_DEFAULT_FOREIGN_KEYS=0)
    $HOST-gcc "${flags[@]}" -DSQLITE_API='__declspec(dllexport)' -shared sqlite3.c \
        -o libsqlite3-0.dll -Wl,--out-implib,libsqlite3.dll.a
    mkdir -p "$PREFIX/bin" "$PREFIX/lib/pkgconfig" "$PREFIX/include"
    install -m 644 libsqlite3-0.dll "$PREFIX/bin/"
    install -m 644 libsqlite3.dll.a "$PREFIX/lib/"
    install -m 644 sqlite3.h "$s/src/sqlite3ext.h" "$PREFIX/include/" 2>/dev/null ||
        install -m 644 sqlite3.h "$PREFIX/include/"
    local version
    version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' sqlite3.h)
    cat >"$PREFIX/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SQLite
Description: SQL database engine
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

# The reference course server that the tests run: cpp-httplib as its
# authors ship it, one header (Debian's package splits it into a library).
build_httplib() {
    fetch cpp-httplib
    local s version
    s=$(source_dir cpp-httplib)
    version=$(sed -n 's/^#define CPPHTTPLIB_VERSION "\(.*\)"/\1/p' "$s/httplib.h")
    mkdir -p "$PREFIX/include" "$PREFIX/lib/pkgconfig"
    install -m 644 "$s/httplib.h" "$PREFIX/include/"
    cat >"$PREFIX/lib/pkgconfig/cpp-httplib.pc" <<EOF
prefix=$PREFIX
includedir=\${prefix}/include

Name: cpp-httplib
Description: A C++ HTTP/HTTPS server and client library
Version: ${version:-0}
Requires: openssl
Libs: -lws2_32 -lcrypt32
Cflags: -I\${includedir} -DCPPHTTPLIB_OPENSSL_SUPPORT
EOF
}

# FFmpeg's PNG codec needs it; MinGW-w64 has none. Debian's source keeps
# no Windows makefile, and the library is a handful of files: compiled
# here into zlib1.dll and its import library.
build_zlib() {
    local s
    s=$(source_dir zlib)
    rm -rf "$WORK/zlib" && mkdir -p "$WORK/zlib" && cd "$WORK/zlib"
    local files=(adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c
        infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c)
    $HOST-gcc -O2 -shared -I"$s" "${files[@]/#/$s/}" -o zlib1.dll \
        -Wl,--out-implib,libz.dll.a
    mkdir -p "$PREFIX/bin" "$PREFIX/lib" "$PREFIX/include"
    install -m 644 zlib1.dll "$PREFIX/bin/"
    install -m 644 libz.dll.a "$PREFIX/lib/"
    install -m 644 "$s/zlib.h" "$s/zconf.h" "$PREFIX/include/"
}

# What the player, the packer and their tests use: MP4/Matroska/MPEG-TS input
# with H.264 and AAC, PNG covers, WebVTT and SubRip captions, the packer's AAC
# silence, the verifier's framemd5 output, and the player's filter graphs
# (with the scale and aresample filters FFmpeg inserts for format changes).
# shellcheck disable=SC2054 # FFmpeg's lists are comma-separated
ffmpeg_options=(--enable-protocol=file,pipe
    --enable-demuxer=mov,matroska,mpegts,aac,h264,mp3,wav,image2,png_pipe,mjpeg,webvtt,srt
    --enable-parser=h264,aac,aac_latm,png,mjpeg,mpegaudio
    --enable-decoder=h264,aac,aac_latm,png,mjpeg,mp3,mp3float,pcm_s16le,pcm_f32le,rawvideo,webvtt,subrip,srt
    --enable-encoder=aac,rawvideo,pcm_s16le,png,wrapped_avframe
    --enable-muxer=framemd5,framecrc,md5,mp4,mov,matroska,null,wav
    --enable-bsf=h264_mp4toannexb,aac_adtstoasc,extract_extradata,null
    --enable-filter=abuffer,abuffersink,buffer,buffersink,atempo,volume,aformat,aresample,scale,format,null,anull)
build_ffmpeg() {
    local s
    s=$(source_dir ffmpeg)
    rm -rf "$WORK/ffmpeg" && mkdir -p "$WORK/ffmpeg" && cd "$WORK/ffmpeg"
    "$s/configure" --prefix="$PREFIX" --cross-prefix=$HOST- --arch=x86_64 --target-os=mingw32 \
        --pkg-config=pkg-config --enable-shared --disable-static --disable-programs --disable-doc \
        --disable-debug --disable-autodetect --enable-w32threads --disable-network \
        --disable-everything --disable-avdevice --disable-postproc "${ffmpeg_options[@]}" \
        --enable-swscale --enable-swresample --enable-avfilter --enable-zlib \
        --extra-cflags="-I$PREFIX/include" --extra-ldflags="-L$PREFIX/lib"
    make -j"$JOBS"
    make install
    printf '%s\n' "${ffmpeg_options[@]}" | sha256sum >"$WORK/ffmpeg/.orvella-options"
}

# Qt's Windows platform plugin includes the Wintab tablet headers, which
# Debian's Qt source leaves out: Wine's from Debian's libwine-dev, with the
# two macros of Wine's own that they use.
build_wintab() {
    rm -rf "$WORK/wintab" && mkdir -p "$WORK/wintab" && cd "$WORK/wintab"
    apt-get download libwine-dev
    dpkg-deb -x libwine-dev_*.deb root
    local h=root/usr/include/wine/wine/windows
    mkdir -p "$PREFIX/include"
    install -m 644 "$h/wintab.h" "$PREFIX/include/wine-wintab.h"
    install -m 644 "$h/pktdef.h" "$PREFIX/include/pktdef.h"
    cat >"$PREFIX/include/wintab.h" <<'EOF'
/* Wine's Wintab header with the macros it takes from Wine, for MinGW-w64. */
#ifndef ORVELLA_WINTAB_H
#define ORVELLA_WINTAB_H
#include <windows.h>
#ifndef WINELIB_NAME_AW
#ifdef UNICODE
#define WINELIB_NAME_AW(name) name##W
#else
#define WINELIB_NAME_AW(name) name##A
#endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
#define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
/* The original header names the calling convention API. */
#ifndef API
#define API WINAPI
#endif
#include "wine-wintab.h"
#endif
EOF
}

# The host's qmake, moc, rcc and uic come out of the same build, so the
# program's CMake finds Qt's tools beside its Windows libraries.
build_qtbase() {
    local s
    s=$(source_dir qtbase-opensource-src)
    local options=(-prefix "$PREFIX" -opensource -confirm-license -release -shared
        -xplatform win32-g++ -device-option CROSS_COMPILE=$HOST-
        -nomake examples -nomake tests -no-compile-examples
        -opengl desktop -no-dbus -no-icu -no-glib -no-pkg-config
        -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype
        -openssl-linked -I "$PREFIX/include" -L "$PREFIX/lib"
        OPENSSL_LIBS="-lssl -lcrypto -lws2_32 -lgdi32 -lcrypt32"
        -sql-sqlite -system-sqlite SQLITE_LIBS="-lsqlite3"
        -no-sql-odbc -no-sql-psql -no-sql-mysql -no-sql-ibase -no-sql-oci -no-sql-db2
        -no-sql-tds -no-sql-sqlite2 -no-feature-sql-odbc)
    configured "$WORK/qtbase" "$s" "${options[@]}" || "$s/configure" "${options[@]}"
    mark_configured "$WORK/qtbase" "$s" "${options[@]}"
    make -j"$JOBS"
    make install
}

qt_module() {
    local s
    s=$(source_dir "$1")
    configured "$WORK/$1" "$s" "${@:2}" || "$PREFIX/bin/qmake" "$s" "${@:2}"
    mark_configured "$WORK/$1" "$s" "${@:2}"
    make -j"$JOBS"
    make install
}
# QtSvg's compressed-SVG reader finds the prefix's zlib.h (FFmpeg's) before
# Qt's bundled copy, so it links that zlib.
build_qtsvg() { qt_module qtsvg-opensource-src "LIBS+=-L$PREFIX/lib -lz"; }
build_qtmultimedia() { qt_module qtmultimedia-opensource-src; }

say "Windows SDK in $PREFIX, $JOBS jobs"
total=$SECONDS
step deps deps
step toolchain toolchain
step sources sources
step openssl build_openssl
step httplib build_httplib
step sqlite build_sqlite
step zlib build_zlib
# An FFmpeg built with other components (an SDK from before the captions)
# is built again.
if [ -e "$STAMPS/ffmpeg" ] && [ "$(cat "$WORK/ffmpeg/.orvella-options" 2>/dev/null)" != \
    "$(printf '%s\n' "${ffmpeg_options[@]}" | sha256sum)" ]; then
    rm "$STAMPS/ffmpeg"
fi
step ffmpeg build_ffmpeg
step wintab build_wintab
step qtbase build_qtbase
step qtsvg build_qtsvg
step qtmultimedia build_qtmultimedia
say "Windows SDK ready in $PREFIX (this run: $(((SECONDS - total) / 60))m)"
