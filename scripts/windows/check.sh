#!/bin/bash
# The Windows build tried under Wine, inside a private X server and
# PulseAudio session (scripts/with-session.sh):
#
#   1. the core tests (ctest -L core) built for Windows, run by wine64;
#   2. the installer, run silently into a fresh Wine prefix;
#   3. the installed orvella-pack.exe packs a clip and the installed
#      orvella-preview.exe plays it to its end, its sound going to the null
#      sink through Wine's PulseAudio driver;
#   4. orvella.exe of a local-endpoint build starts on Xvfb against
#      orvella-server on 127.0.0.1 serving the clip as a course, and a
#      learner's first start is played out with the mouse and keys
#      (xdotool): English, "Add Course", the licence code WINE-0001, the
#      suggested folder, the course, its lesson. The lesson must play while
#      its file is still arriving, its picture must move and its sound reach
#      the null sink. Screens of each step are left in BUILD/check.
#
#   check.sh [BUILD]     (BUILD: the folder of `make windows`, build-windows)
#
# Not part of .ci/run: a first SDK build alone takes longer than CI may.
# Each step prints its time; the first failing step ends the run.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-build-windows}" && pwd)

# What drives and watches the program on the X server.
for tool in xdotool:xdotool xwininfo:x11-utils import:imagemagick pactl:pulseaudio-utils; do
    command -v "${tool%%:*}" >/dev/null && continue
    [ "$(id -u)" = 0 ] || { echo "check: install ${tool#*:}" >&2; exit 1; }
    apt-get install -y --no-install-recommends "${tool#*:}" >/dev/null
done

if [ -z "${ORVELLA_CHECK_SESSION:-}" ]; then
    ORVELLA_CHECK_SESSION=1 exec bash "$src/scripts/with-session.sh" bash "$0" "$build"
fi

sdk=$(sed -n 's/^ORVELLA_WIN_SDK:[A-Z]*=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$sdk" ] || { echo "check: $build is not a Windows build (make windows)" >&2; exit 1; }
out=$build/check
# ORVELLA_CHECK_STEPS="prefix program" runs only those steps, on what the
# last run left.
steps=${ORVELLA_CHECK_STEPS:-}
[ -n "$steps" ] || rm -rf "$out"
mkdir -p "$out"
wine=/usr/lib/wine/wine64
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEARCH=win64
# No prompts for Wine's .NET and HTML engines, which nothing here uses.
export WINEDLLOVERRIDES="mscoree,mshtml="

say() { printf '%s %s\n' "$(date -u +%H:%M:%S)" "$*"; }
run_step() { # KEY NAME COMMAND...
    local key=$1 name=$2 start=$SECONDS
    shift 2
    if [ -n "$steps" ] && [[ " $steps " != *" $key "* ]]; then
        say "== $name: not asked for"
        return 0
    fi
    say "== $name"
    if ! "$@"; then
        say "== $name: FAILED after $((SECONDS - start))s"
        exit 1
    fi
    say "== $name: passed in $((SECONDS - start))s"
}
winpath() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

prefix() {
    "$wine" wineboot -i >"$out/wineboot.log" 2>&1
    wineserver -w
}

# The tests find the SDK's DLLs and Qt's plugins through PATH and
# QT_PLUGIN_PATH, as a Windows developer's shell would give them.
core_tests() {
    local runtime
    runtime=$(dirname "$(x86_64-w64-mingw32-gcc-posix -print-libgcc-file-name)")
    export WINEPATH="$(winpath "$sdk/bin");$(winpath "$runtime");$(winpath /usr/x86_64-w64-mingw32/lib)"
    export QT_PLUGIN_PATH
    QT_PLUGIN_PATH=$(winpath "$sdk/plugins")
    local targets
    # Only the tests that are programs and may run here: the script checks
    # need no build, and the disabled ones need the host's ffmpeg.
    targets=$(cd "$build" && comm -12 \
        <(ctest -N -L core | grep -v '(Disabled)' | sed -n 's/^ *Test *#[0-9]*: \([a-z_]*\).*/\1/p' | sort -u) \
        <(ninja -t targets all | sed -n 's/^\(test_[a-z_]*\): .*/\1/p' | sort -u) | tr '\n' ' ')
    # shellcheck disable=SC2086 # one word per target
    cmake --build "$build" --target $targets >"$out/core-build.log" 2>&1 ||
        { tail -30 "$out/core-build.log"; return 1; }
    (cd "$build" && ctest -L core --output-on-failure --timeout 900) 2>&1 | tee "$out/core-tests.log"
}

install_step() {
    local setup=$build/orvella-setup-$version.exe
    [ -f "$setup" ] || { echo "no $setup: make windows first"; return 1; }
    "$wine" "$setup" /S
    wineserver -w
    installed=$(find "$WINEPREFIX/drive_c/users" -path '*AppData/Local/Programs/Orvella' -type d)
    [ -n "$installed" ] && [ -f "$installed/orvella.exe" ] && [ -f "$installed/uninstall.exe" ] ||
        { echo "the installer left no program"; return 1; }
    find "$WINEPREFIX/drive_c/users" -name 'Orvella.lnk' | grep -q . ||
        { echo "the installer made no Start-menu entry"; return 1; }
    echo "installed in $installed"
}

# Ten seconds of picture and tone made by the host's ffmpeg, packed by the
# installed packer, played to the end by the installed preview while the
# null sink's stream list is watched for Wine's stream.
make_clip() {
    [ -s "$out/clip.mp4" ] && return 0
    ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=25" \
        -f lavfi -i "sine=frequency=440:sample_rate=44100" -t 10 \
        -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p -c:a aac -b:a 64k "$out/clip.mp4"
}
clip() {
    make_clip
    local course=c0c0c0c0c0c0c0c0c0c0c0c0 item=a1a1a1a1a1a1a1a1a1a1a1a1
    (cd "$out" && "$wine" "$installed/orvella-pack.exe" pack --course $course --item $item \
        --out . clip.mp4) | tr -d '\r' | tee "$out/pack.log"
    [ -f "$out/$item.kavo" ] || { echo "the packer made no $item.kavo"; return 1; }
    (
        seen=0
        for _ in $(seq 120); do
            if pactl list sink-inputs 2>/dev/null | grep -qi 'wine\|orvella'; then
                seen=1
                pactl list sink-inputs >"$out/sink-inputs.txt"
                break
            fi
            sleep 0.5
        done
        echo $seen >"$out/sound-seen"
    ) &
    local watcher=$!
    local status=0
    (cd "$out" && "$wine" "$installed/orvella-preview.exe" --course $course --quit-at-end \
        --stats "$item.kavo") 2>&1 | tr -d '\r' | tee "$out/preview.log" || status=$?
    wait "$watcher" || true
    [ "$status" = 0 ] || { echo "orvella-preview ended with $status"; return 1; }
    [ "$(cat "$out/sound-seen")" = 1 ] ||
        { echo "no stream of Wine's reached the null sink"; return 1; }
    grep -i 'sink:' "$out/sink-inputs.txt" | head -3
}

# The program itself needs a build that names the local server: a second
# Windows build folder, configured as the demo's, beside the Linux server of
# the demo's build.
program() {
    local port=47643 http_port=47680
    local host=${build}-host local=${build}-local
    cmake -S "$src" -B "$host" -G Ninja -DORVELLA_LOCAL_ENDPOINT="127.0.0.1:$port" \
        -DORVELLA_LOCAL_HTTP_ENDPOINT="127.0.0.1:$http_port" \
        -DORVELLA_TRUSTED_CA="$host/tools/server/ca/ca.pem" >"$out/host.log" 2>&1
    cmake --build "$host" --target orvella-server orvella-server-ca orvella-pack >>"$out/host.log" 2>&1
    cmake -S "$src" -B "$local" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$src/scripts/windows/toolchain.cmake" -DORVELLA_WIN_SDK="$sdk" \
        -DCMAKE_BUILD_TYPE=Release -DORVELLA_LOCAL_ENDPOINT="127.0.0.1:$port" \
        -DORVELLA_LOCAL_HTTP_ENDPOINT="127.0.0.1:$http_port" \
        -DORVELLA_TRUSTED_CA="$host/tools/server/ca/ca.pem" >"$out/local.log" 2>&1
    cmake --build "$local" --target orvella orvella-pack orvella-preview >>"$out/local.log" 2>&1
    bash "$src/scripts/windows/package.sh" "$local" >>"$out/local.log" 2>&1

    # One video item, the clip of the step before, under a licence code.
    local root=$out/server course=$out/course
    rm -rf "$root" "$course"
    mkdir -p "$root" "$course"
    make_clip
    # A minute of picture and tone, sent at about twice its bit rate: long
    # enough that playback starts well before the file is whole.
    ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=25" \
        -f lavfi -i "sine=frequency=440:sample_rate=44100" -t 60 \
        -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p -c:a aac -b:a 64k "$course/clip.mp4"
    cat >"$course/outline.json" <<'JSON'
{
  "name": "Wine check", "desc": "<p>One clip.</p>",
  "items": [
    {"type": "seg", "name": "Only part"},
    {"type": "vid", "name": "Test picture", "media": "clip.mp4"}
  ],
  "licences": [{"code": "WINE-0001", "info": {"name": "Check licence"}}]
}
JSON
    "$host/tools/pack/orvella-pack" course "$course/outline.json" \
        --out "$root" >"$out/course.log" 2>&1 || { tail "$out/course.log"; return 1; }
    "$host/tools/server/orvella-server" --root "$root/private" --content "$root/publish" \
        --state "$root/state" --address 127.0.0.1 \
        --https-port $port --http-port $http_port \
        --cert "$host/tools/server/ca/server.pem" --key "$host/tools/server/ca/server.key" \
        --fault "route=content,rate=$(($(wc -c <"$course/clip.mp4") / 30))" \
        >"$out/server.log" 2>&1 &
    local server=$!
    for _ in $(seq 50); do
        [ -s "$root/state/ports.json" ] && break
        sleep 0.1
    done
    "$wine" "$local/stage/orvella.exe" >"$out/orvella.log" 2>&1 &
    local program=$!
    local status=0
    learner || status=$?
    kill "$program" 2>/dev/null || true
    wineserver -k || true
    kill "$server" 2>/dev/null || true
    [ "$status" = 0 ] || { tail "$out/orvella.log"; return 1; }
}

# The top-level window named TITLE that is at least MIN pixels wide:
# "ID X Y WIDTH HEIGHT", nothing when there is none.
window_of() { # TITLE MIN
    xwininfo -root -tree 2>/dev/null | awk -v title="\"$1" -v min="$2" '
        index($0, title) && $0 ~ /\)  *[0-9]+x[0-9]+\+/ {
            for (i = 1; i <= NF; i++)
                if ($i ~ /^[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+$/) {
                    split($i, g, /[x+]/)
                    split($(i + 1), a, /\+/)
                    if (g[1] >= min) { print $1, a[2], a[3], g[1], g[2]; exit }
                }
        }'
}
wait_window() { # TITLE MIN SECONDS
    local found=
    for _ in $(seq $(($3 * 2))); do
        found=$(window_of "$1" "$2")
        [ -n "$found" ] && break
        sleep 0.5
    done
    echo "$found"
}
# A click at X,Y inside the main window.
click() {
    xdotool mousemove $((wx + $1)) $((wy + $2)) click 1
    sleep "${3:-1}"
}
shot() {
    import -window root "$out/$1.png"
    xwininfo -root -tree >"$out/$1.windows.txt" 2>&1 || true
}

# What a learner does on a first start, by mouse and keyboard on the X
# server: English, "Add Course" in the list's header, the licence code, the
# suggested folder, the course, its segment, the lesson. The lesson must play
# while its file is still arriving (the content hosts send it at about
# twice its bit rate) and its sound must reach the null sink.
learner() {
    local dialog main wx wy ww
    # The suggested folder is under the user's Videos, which Wine links to
    # the Linux home.
    local user videos
    user=$(basename "$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)")
    videos="$WINEPREFIX/drive_c/users/$user/Videos/Wine check"
    # A learner's first start: nothing left by an earlier run.
    rm -rf "$WINEPREFIX/drive_c/users/$user/AppData/Local/Orvella" "$videos"
    dialog=$(wait_window Orvella 100 60)
    [ -n "$dialog" ] || { echo "orvella.exe showed no window"; return 1; }
    sleep 1
    shot 1-language
    xdotool windowfocus --sync "$(printf %d "${dialog%% *}")" key Return
    main=$(wait_window Orvella 600 20)
    [ -n "$main" ] || { echo "no main window after the language was chosen"; return 1; }
    read -r _ wx wy ww _ <<<"$main"
    sleep 2
    shot 2-library
    click $((ww - 91)) 29 2
    xdotool type --delay 60 WINE-0001
    xdotool key Return
    # Wine's own folder dialog, or Qt's where there is none: cancelled, the
    # suggested folder is taken.
    local folder
    folder=$(wait_window "Select Folder" 100 30)
    [ -n "$folder" ] || folder=$(window_of "Folder for the files" 100)
    shot 3-folder
    [ -n "$folder" ] || { echo "no folder was asked for"; return 1; }
    xdotool windowfocus --sync "$(printf %d "${folder%% *}")" key Escape
    sleep 3
    shot 4-course
    # The side bar is the window's right 350 pixels: the course card, its
    # segment, the lesson.
    click $((ww - 300)) 86 3
    click $((ww - 300)) 87 2
    shot 5-contents
    click $((ww - 285)) 124 0
    local kavo=
    for _ in $(seq 40); do
        kavo=$(find "$videos/" -maxdepth 1 -name '*.kavo' 2>/dev/null | head -1)
        [ -n "$kavo" ] && break
        sleep 0.25
    done
    [ -n "$kavo" ] || { echo "the lesson's file was not started"; return 1; }
    # Playing: two shots of the player area a second apart differ.
    local before= changed=0
    for i in $(seq 40); do
        shot 6-playing
        sleep 1
        shot 7-playing
        changed=$(compare -metric AE -crop 500x300+$((wx + 20))+$((wy + 150)) \
            "$out/6-playing.png" "$out/7-playing.png" null: 2>&1 || true)
        changed=${changed%% *}
        # The loading ring alone changes a few thousand.
        if [ "${changed:-0}" -gt 20000 ] 2>/dev/null; then
            before=$(stat -c %s "$kavo")
            echo "playing after ${i} s; pixels changed in a second: $changed"
            break
        fi
    done
    [ -n "$before" ] || { echo "the picture did not move"; return 1; }
    pactl list sink-inputs >"$out/program-sink-inputs.txt" 2>&1 || true
    # The rest of the file arrives while it plays.
    local size=0 last=-1
    while [ "$size" != "$last" ]; do
        last=$size
        sleep 3
        size=$(stat -c %s "$kavo")
    done
    shot 8-later
    echo "lesson file: $before bytes while it played, $size when whole"
    [ "$before" -lt $((size * 3 / 4)) ] || { echo "the file was nearly whole before it played"; return 1; }
    grep -qi 'wine\|orvella' "$out/program-sink-inputs.txt" ||
        { echo "no stream of orvella.exe reached the null sink"; return 1; }
    rm -rf "$videos"
    echo "orvella.exe played the lesson while it streamed; screens in $out"
}

run_step prefix "Wine prefix" prefix
run_step core "core tests under Wine" core_tests
run_step install "silent install" install_step
run_step preview "packed clip played by orvella-preview.exe" clip
run_step program "orvella.exe against orvella-server" program
say "check: all steps passed"
