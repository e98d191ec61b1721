#!/usr/bin/env bash
# The demo: packs a small course, serves it with orvella-server on 127.0.0.1
# and starts the player on a fresh data folder of its own under the build
# tree, so the demo never touches the user's library. Closing the player
# stops the server.
set -euo pipefail
build=${1:-build}
port=${ORVELLA_DEMO_PORT:-47443}
http_port=${ORVELLA_DEMO_HTTP_PORT:-47480}
code=DEMO-0001
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$(mkdir -p "$build" && cd "$build" && pwd)"

# The demo build reaches the service and content hosts on 127.0.0.1 (the
# content hosts' plain-HTTP addresses on a port of their own) and trusts the
# authority made for the local server.
cmake -S "$src" -B "$build" -G Ninja \
    -DORVELLA_LOCAL_ENDPOINT="127.0.0.1:$port" \
    -DORVELLA_LOCAL_HTTP_ENDPOINT="127.0.0.1:$http_port" \
    -DORVELLA_TRUSTED_CA="$build/tools/server/ca/ca.pem" >/dev/null
cmake --build "$build" -j2 --target orvella orvella-server orvella-server-ca orvella-pack

demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo/media" "$demo/home" "$demo/config"
media="$demo/media"

# Short test patterns with a tone, an audio item, and pictures.
for n in 1 2 3; do
    ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=8" \
        -f lavfi -i "sine=frequency=$((330 * n)):duration=8" \
        -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$media/clip$n.mp4"
done
ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=440:duration=10" -c:a aac "$media/tone.m4a"
ffmpeg -loglevel error -y -f lavfi -i "testsrc=size=480x270:rate=1" -frames:v 1 "$media/cover.png"
ffmpeg -loglevel error -y -f lavfi -i "smptebars=size=320x180:rate=1" -frames:v 1 "$media/bars.png"

cat > "$media/outline.json" <<JSON
{
  "name": "Orvella Demo", "desc": "<p>A short course made of test patterns.</p>", "img": "cover.png",
  "items": [
    {"type": "seg", "name": "Getting started", "desc": "<p>Three short clips.</p>"},
    {"type": "vid", "name": "Colour pattern", "media": "clip1.mp4",
     "marks": [{"name": "Start", "time": 0}, {"name": "Middle", "time": 4}]},
    {"type": "vid", "name": "Second pattern", "media": "clip2.mp4",
     "marks": [{"name": "Start", "time": 0}]},
    {"type": "aud", "name": "A tone", "media": "tone.m4a", "img": "cover.png"},
    {"type": "seg", "name": "Reading and a quiz"},
    {"type": "txt", "name": "Colour bars", "time": 2,
     "text": "<p>Test patterns help to check a screen. These are colour bars:</p><img src=\"/img/bars.png\"><p>And this is the pattern of the course picture:<br><img src=\"/img/cover.png\"></p><p>More on test cards: <a href=\"https://en.wikipedia.org/wiki/Test_card\">Test card</a>.</p>"},
    {"type": "exm", "name": "Quick quiz",
     "exam": {"time": 5, "mark": 60, "wait": 1, "preq": 1, "online": 1},
     "items": [{"desc": "Which shape moves in the pattern?", "opts": ["A circle", "A square", "A star", "Nothing"]},
               {"desc": "Which pattern is this?", "img": "bars.png",
                "opts": ["Colour bars", "A chess board", "Noise"]},
               {"desc": "The tone of the audio item is", "opts": ["a sine", "noise"]}]},
    {"type": "vid", "name": "Third pattern", "media": "clip3.mp4",
     "marks": [{"name": "Start", "time": 0}]}
  ],
  "licences": [{"code": "$code", "info": {"name": "Demo licence"}}]
}
JSON
"$build/tools/pack/orvella-pack" course "$media/outline.json" --out "$demo/root"

# The course folder starts empty: the first play of an item streams it from
# the server while it plays, the second plays it from disk.
videos="$demo/home/Videos"
mkdir -p "$videos"
printf 'XDG_VIDEOS_DIR="%s"\n' "$videos" >"$demo/config/user-dirs.dirs"

"$build/tools/server/orvella-server" --root "$demo/root" --address 127.0.0.1 \
    --https-port "$port" --http-port "$http_port" \
    --cert "$build/tools/server/ca/server.pem" --key "$build/tools/server/ca/server.key" \
    >"$demo/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    [ -s "$demo/root/state/ports.json" ] && break
    sleep 0.1
done

echo "Orvella demo: press \"Add Course\" and enter the licence code $code"
XDG_DATA_HOME="$demo/home/data" XDG_CONFIG_HOME="$demo/config" "$build/app/orvella"
