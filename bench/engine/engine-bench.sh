#!/usr/bin/env bash
# The playback engine against mpv and ffplay, side by side in the same X
# server and PulseAudio null sink: CPU seconds per media second, peak memory,
# time to the first picture and the audio/video offset, for a 1080p30 and a
# 720p30 H.264/AAC clip on both routes. Ratios are against peers measured in
# this same run, so the load of the machine cancels out as far as it can.
#
#   bench/engine/engine-bench.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-20}
if [[ -z "${ORVELLA_BENCH_SESSION:-}" ]]; then
    export ORVELLA_BENCH_SESSION=1
    exec "$root/scripts/with-session.sh" "$0" "$build" "$seconds"
fi

preview="$build/tools/preview/orvella-preview"
pack="$build/tools/pack/orvella-pack"
course=0102030405060708090a0b0c
work=$(mktemp -d /tmp/orvella-engine-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=pulseaudio

make_clip() { # name size item
    ffmpeg -v error -y -f lavfi -i "testsrc2=size=$2:rate=30:duration=$seconds" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" \
        -c:v libx264 -preset veryfast -bf 0 -g 60 -pix_fmt yuv420p \
        -c:a aac -b:a 128k "$work/$1.mp4"
    "$pack" pack --course "$course" --item "$3" --out "$work" "$work/$1.mp4" >/dev/null
}

# One player run: CPU (user + system) per media second, peak resident
# memory, and whatever figures the player printed.
measure() { # label command...
    local label=$1
    shift
    /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >"$work/out" 2>/dev/null || true
    read -r user sys rss <"$work/time"
    local cpu
    cpu=$(awk -v u="$user" -v s="$sys" -v d="$seconds" 'BEGIN {printf "%.3f", (u + s) / d}')
    local first offset
    first=$(awk '/^(first_picture_ms|mpv_first_picture_ms)/ {print $2}' "$work/out")
    offset=$(awk '/^offset_median_ms/ {print $2} /^mpv_avsync_median_ms/ {print -$2}' "$work/out")
    printf '%s %s %s %s %s\n' "$label" "$cpu" "$((rss / 1024))" "${first:--}" "${offset:--}" \
        >>"$work/results"
}

: >"$work/results"
for clip in 1080p:1920x1080:0000000000000000000010a0 720p:1280x720:0000000000000000000007a0; do
    IFS=: read -r name size item <<<"$clip"
    make_clip "$name" "$size" "$item"
    file="$work/$item.kavo"
    mp4="$work/$name.mp4"
    measure "$name software orvella" "$preview" --course "$course" --quit-at-end --stats "$file"
    measure "$name software mpv-x11" mpv --no-config --vo=x11 --ao=pulse --hwdec=no \
        --geometry=900x600 --script="$here/avsync.lua" --really-quiet "$mp4"
    SDL_RENDER_DRIVER=software measure "$name software ffplay" \
        ffplay -autoexit -x 900 -y 600 -loglevel quiet "$mp4"
    measure "$name opengl orvella" "$preview" --course "$course" --gpu --quit-at-end --stats "$file"
    measure "$name opengl mpv-gpu" mpv --no-config --vo=gpu --ao=pulse --hwdec=no \
        --geometry=900x600 --script="$here/avsync.lua" --really-quiet "$mp4"
    SDL_RENDER_DRIVER=opengl measure "$name opengl ffplay" \
        ffplay -autoexit -x 900 -y 600 -loglevel quiet "$mp4"
done

echo "| clip | route | player | CPU s per media s | ratio to best peer | peak RSS MiB | first picture ms | A/V offset median ms |"
echo "|---|---|---|---|---|---|---|---|"
while read -r name route player cpu rss first offset; do
    best=$(awk -v n="$name" -v r="$route" '$1 == n && $2 == r && $3 != "orvella" {print $4}' \
        "$work/results" | sort -g | head -1)
    ratio=$(awk -v c="$cpu" -v b="$best" 'BEGIN {if (b > 0) printf "%.2f", c / b; else print "-"}')
    [[ $player == orvella ]] || ratio=""
    echo "| $name | $route | $player | $cpu | $ratio | $rss | $first | $offset |"
done <"$work/results"
