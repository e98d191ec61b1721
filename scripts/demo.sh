#!/usr/bin/env bash
# The demo: packs a demo course, serves it with orvella-server on 127.0.0.1
# and starts the player on a data folder of its own, so the demo never
# touches the user's library. Closing the player stops the server.
#
#   demo.sh [BUILD] [--reset]
#
# BUILD is the demo's own build folder (build-demo by default): its cache
# holds the local endpoint and the demo's certificate authority, which a
# normal build must never inherit. The demo's home (library, settings,
# activations) lives on between runs; --reset starts over. The clips are
# made once and kept under BUILD/demo-media.
set -euo pipefail
build=build-demo
reset=0
for arg in "$@"; do
    case "$arg" in
    --reset) reset=1 ;;
    *) build=$arg ;;
    esac
done
port=${ORVELLA_DEMO_PORT:-47443}
http_port=${ORVELLA_DEMO_HTTP_PORT:-47480}
code=DEMO-0001
src="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$build"
build="$(cd "$build" && pwd)"
log="$build/demo.log"
: >"$log"

step() { printf '%s\n' "$*"; }
fail() {
    printf 'demo: %s (details in %s)\n' "$1" "$log" >&2
    tail -20 "$log" >&2
    exit 1
}

# A folder configured as a normal build is not taken over: its cache would
# then carry the demo's endpoint into the next normal build.
marker="$build/.orvella-demo-build"
if [ -f "$build/CMakeCache.txt" ] && [ ! -f "$marker" ]; then
    printf 'demo: %s is a normal build folder; the demo builds in a folder of its own\n' \
        "$build" >&2
    exit 1
fi
touch "$marker"

step "Building the player in $build ..."
cmake -S "$src" -B "$build" -G Ninja \
    -DORVELLA_LOCAL_ENDPOINT="127.0.0.1:$port" \
    -DORVELLA_LOCAL_HTTP_ENDPOINT="127.0.0.1:$http_port" \
    -DORVELLA_TRUSTED_CA="$build/tools/server/ca/ca.pem" >>"$log" 2>&1 || fail "configure failed"
cmake --build "$build" -j2 --target orvella orvella-server orvella-server-ca orvella-pack \
    >>"$log" 2>&1 || fail "build failed"

demo="$build/demo"
if [ "$reset" = 1 ]; then
    step "Starting over: the demo's library and activations are wiped"
    rm -rf "$demo"
fi
mkdir -p "$demo/home" "$demo/config"

# Lessons of a few minutes at 720p: a moving test picture with a running
# clock, and a spoken line over a quiet tone. Made once.
media="$build/demo-media"
mkdir -p "$media"
font="$src/resources/fonts/fb.ttf"
# Titles and speech hold no colon or quote: the filter graph would split them.
clip() { # name seconds source title speech
    local out="$media/$1.mp4"
    [ -s "$out" ] && return 0
    ffmpeg -loglevel error -y -f lavfi -i "$3" \
        -f lavfi -i "flite=text='$5':voice=slt" \
        -f lavfi -i "sine=frequency=220:sample_rate=22050:duration=$2" \
        -filter_complex "[0:v]scale=1280:720,format=yuv420p,drawtext=fontfile=$font:text='$4   %{pts\\:hms}':x=40:y=h-80:fontsize=36:fontcolor=white:box=1:boxcolor=black@0.55:boxborderw=12[v];[1:a]aresample=22050,apad[s];[2:a]volume=0.05[t];[s][t]amix=inputs=2:duration=longest,aresample=44100[a]" \
        -map "[v]" -map "[a]" -t "$2" -c:v libx264 -preset veryfast -crf 32 -g 50 \
        -c:a aac -b:a 64k -ac 1 "$out.part.mp4" >>"$log" 2>&1 || fail "ffmpeg could not make $1"
    mv "$out.part.mp4" "$out"
}
if [ ! -s "$media/lesson3.mp4" ]; then
    step "Making the demo clips (once, a few minutes) ..."
fi
clip lesson1 150 "testsrc2=size=1280x720:rate=25" "Lesson 1 - Colour patterns" \
    "Welcome to the first lesson. A test pattern shows every colour a screen can make. Watch the moving parts. They show that pictures change smoothly. Press the left arrow to go back ten seconds, and the right arrow to go forward."
clip lesson2 190 "life=size=320x180:rate=25:mold=10:ratio=0.3:death_color=#203040:life_color=#40c0a0,scale=1280:720:flags=neighbor" \
    "Lesson 2 - Patterns that grow" \
    "In this lesson a pattern grows by simple rules. Each cell lives or dies by its neighbours. Leave the lesson and come back later. It goes on where you left it."
clip lesson3 130 "cellauto=size=320x180:rate=25:rule=110:random_fill_ratio=0.5,scale=1280:720:flags=neighbor,hue=h=t*3" \
    "Lesson 3 - A deeper look" \
    "The last lesson follows a pattern that builds itself line by line. Chapter marks on the seek bar show where each part starts."
# Made again when its words change, and the course packed again with it.
talk="This is the audio lesson. Listen while the course picture stays on the screen. Opening a text page stops the lesson. Open it again to go on where you left it."
repack=0
if [ ! -s "$media/talk.m4a" ] || [ "$(cat "$media/talk.txt" 2>/dev/null)" != "$talk" ]; then
    ffmpeg -loglevel error -y -f lavfi \
        -i "flite=text='$talk':voice=slt" \
        -af "aresample=44100,apad=whole_dur=75" -t 75 -c:a aac -b:a 64k "$media/talk.m4a" \
        >>"$log" 2>&1 || fail "ffmpeg could not make the audio lesson"
    printf '%s' "$talk" >"$media/talk.txt"
    repack=1
fi
picture() { # name size text colour
    [ -s "$media/$1" ] && return 0
    ffmpeg -loglevel error -y -f lavfi -i "gradients=size=$2:c0=$4:c1=0x101828:x0=0:y0=0:x1=${2%x*}:y1=${2#*x}:duration=1" \
        -vf "drawtext=fontfile=$font:text='$3':x=(w-text_w)/2:y=(h-text_h)/2:fontsize=48:fontcolor=white" \
        -frames:v 1 "$media/$1" >>"$log" 2>&1 || fail "ffmpeg could not make $1"
}
picture cover.png 720x720 "Orvella Demo" 0x6a3fd6
picture talk.png 720x720 "Audio lesson" 0x0f8a6e
[ -s "$media/bars.png" ] || ffmpeg -loglevel error -y -f lavfi -i "smptebars=size=320x180:rate=1" \
    -frames:v 1 "$media/bars.png" >>"$log" 2>&1 || fail "ffmpeg could not make bars.png"

# Captions of what the lessons say, in English (WebVTT) and Farsi (SubRip),
# kept beside the clips for the packer; a changed file packs the course again.
captions_changed=0
for file in "$src"/scripts/demo-captions/*; do
    if ! cmp -s "$file" "$media/${file##*/}"; then
        cp "$file" "$media/"
        captions_changed=1
    fi
done

cat >"$media/outline.json.new" <<JSON
{
  "name": "Orvella Demo", "desc": "<p>A short course of test patterns: three lessons, an audio lesson, a page to read and a quiz.</p>", "img": "cover.png",
  "items": [
    {"type": "seg", "name": "Getting started", "desc": "<p>Three lessons of a few minutes each.</p>"},
    {"type": "vid", "name": "Colour patterns", "media": "lesson1.mp4",
     "desc": "<p>What a test pattern shows.</p>",
     "captions": {"en": "lesson1.en.vtt", "fa": "lesson1.fa.srt"},
     "marks": [{"name": "Welcome", "time": 0}, {"name": "Moving parts", "time": 45}, {"name": "Colours", "time": 100}]},
    {"type": "vid", "name": "Patterns that grow", "media": "lesson2.mp4",
     "captions": {"en": "lesson2.en.vtt", "fa": "lesson2.fa.srt"},
     "marks": [{"name": "Rules", "time": 0}, {"name": "Growth", "time": 60}, {"name": "Decline", "time": 140}]},
    {"type": "aud", "name": "Audio lesson", "media": "talk.m4a", "img": "talk.png",
     "captions": {"en": "talk.en.vtt", "fa": "talk.fa.srt"}},
    {"type": "seg", "name": "Reading and a quiz"},
    {"type": "txt", "name": "Colour bars", "time": 2,
     "text": "<p>Test patterns help to check a screen. These are colour bars:</p><img src=\"/img/bars.png\"><p>And this is the course picture:<br><img src=\"/img/cover.png\"></p><p>More on test cards: <a href=\"https://en.wikipedia.org/wiki/Test_card\">Test card</a>.</p>"},
    {"type": "exm", "name": "Quick quiz",
     "exam": {"time": 5, "mark": 60, "wait": 1, "preq": 1, "online": 1},
     "items": [{"desc": "Which shape moves in the first pattern?", "opts": ["A circle", "A square", "A star", "Nothing"]},
               {"desc": "Which pattern is this?", "img": "bars.png",
                "opts": ["Colour bars", "A chess board", "Noise"]},
               {"desc": "The audio lesson is", "opts": ["spoken", "silent"]}]},
    {"type": "vid", "name": "A deeper look", "media": "lesson3.mp4",
     "captions": {"en": "lesson3.en.vtt", "fa": "lesson3.fa.srt"},
     "marks": [{"name": "Start", "time": 0}, {"name": "Closer", "time": 65}]},
    {"type": "seg", "name": "بخش فارسی", "desc": "<p>یک صفحهٔ کوتاه به فارسی.</p>"},
    {"type": "txt", "name": "الگوهای رنگی", "time": 1,
     "desc": "<p>الگوی آزمایشی برای بررسی رنگ‌های صفحه است.</p>",
     "text": "<p>الگوی آزمایشی نشان می‌دهد که صفحه همهٔ رنگ‌ها را درست نشان می‌دهد.</p><img src=\"/img/bars.png\">"}
  ],
  "licences": [{"code": "$code", "info": {"name": "Demo licence"}}]
}
JSON
# Packed again only when the outline changed; the server keeps its
# activations (and the course its key) across packings. The packer writes
# root/publish (what a content host would get) and root/private (the keys,
# for the service only); a root packed before that split is taken over and
# its old files, which held the keys beside the media, go.
if [ "$captions_changed" = 1 ] || [ "$repack" = 1 ] ||
    ! cmp -s "$media/outline.json.new" "$media/outline.json" ||
    [ ! -f "$demo/root/private/licences.json" ]; then
    step "Packing the demo course ..."
    mv "$media/outline.json.new" "$media/outline.json"
    "$build/tools/pack/orvella-pack" course "$media/outline.json" --out "$demo/root" \
        >>"$log" 2>&1 || fail "packing failed"
    rm -rf "$demo/root/courses" "$demo/root/licences.json"
else
    rm -f "$media/outline.json.new"
fi

# The course folder starts empty: the first play of an item streams it from
# the server while it plays, the second plays it from disk.
videos="$demo/home/Videos"
mkdir -p "$videos"
printf 'XDG_VIDEOS_DIR="%s"\n' "$videos" >"$demo/config/user-dirs.dirs"

step "Starting the course server on 127.0.0.1:$port ..."
rm -f "$demo/root/state/ports.json"
"$build/tools/server/orvella-server" --root "$demo/root/private" --content "$demo/root/publish" \
    --state "$demo/root/state" --address 127.0.0.1 \
    --https-port "$port" --http-port "$http_port" \
    --cert "$build/tools/server/ca/server.pem" --key "$build/tools/server/ca/server.key" \
    >"$demo/server.log" 2>&1 &
server=$!
# Nothing in the trap may fail: under errexit a failure there would become
# the script's status, and make would report an error for a normal close.
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    [ -s "$demo/root/state/ports.json" ] && break
    kill -0 "$server" 2>/dev/null || fail "the server did not start (see $demo/server.log)"
    sleep 0.1
done

step "Starting the player (its library stays in $demo/home; make demo-reset starts over)"
step "Licence code: $code  (press \"Add Course\" and enter it)"
status=0
XDG_DATA_HOME="$demo/home/data" XDG_CONFIG_HOME="$demo/config" "$build/app/orvella" || status=$?
# A language change (or a reset) ends the player and starts it anew on its
# own: the server stays up until the last demo player has closed.
bash "$src/scripts/wait-demo-players.sh" "$build/app/orvella" "$demo/home/data"
exit "$status"
