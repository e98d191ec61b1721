#!/usr/bin/env bash
# The playback engine against mpv and ffplay, side by side in the same X
# server and PulseAudio null sink: CPU seconds per media second, peak memory,
# time to the first picture and the audio/video offset, for a 1080p30 and a
# 720p30 H.264/AAC clip on both routes. Ratios are against peers measured in
# this same run, so the load of the machine cancels out as far as it can.
#
# Each player runs REPEATS times, interleaved with the others, and the
# median of its runs is reported, since the machine is shared.
#
#   bench/engine/engine-bench.sh [BUILD_DIR] [SECONDS] [REPEATS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-20}
repeats=${3:-3}
if [[ -z "${ORVELLA_BENCH_SESSION:-}" ]]; then
    export ORVELLA_BENCH_SESSION=1
    exec "$root/scripts/with-session.sh" "$0" "$build" "$seconds" "$repeats"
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
    /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" ||
        echo "bench: $label ended with a failure: $(tail -1 "$work/err")" >&2
    read -r user sys rss < <(tail -1 "$work/time")
    local cpu
    cpu=$(awk -v u="$user" -v s="$sys" -v d="$seconds" 'BEGIN {printf "%.3f", (u + s) / d}')
    local first offset
    first=$(awk '/^(first_picture_ms|mpv_first_picture_ms)/ {print $2}' "$work/out")
    offset=$(awk '/^offset_median_ms/ {print $2} /^mpv_avsync_median_ms/ {print -$2}' "$work/out")
    printf '%s %s %s %s %s\n' "$label" "$cpu" "$((rss / 1024))" "${first:--}" "${offset:--}" \
        >>"$work/runs"
}

: >"$work/runs"
for clip in 1080p:1920x1080:0000000000000000000010a0 720p:1280x720:0000000000000000000007a0; do
    IFS=: read -r name size item <<<"$clip"
    make_clip "$name" "$size" "$item"
done
for ((run = 0; run < repeats; ++run)); do
for clip in 1080p:1920x1080:0000000000000000000010a0 720p:1280x720:0000000000000000000007a0; do
    IFS=: read -r name size item <<<"$clip"
    file="$work/$item.kavo"
    mp4="$work/$name.mp4"
    measure "$name software orvella" "$preview" --course "$course" --bare --quit-at-end --stats "$file"
    measure "$name software mpv-x11" mpv --no-config --vo=x11 --ao=pulse --hwdec=no \
        --geometry=900x600 --script="$here/avsync.lua" --really-quiet "$mp4"
    SDL_RENDER_DRIVER=software measure "$name software ffplay" \
        ffplay -autoexit -x 900 -y 600 -loglevel quiet "$mp4"
    measure "$name opengl orvella" "$preview" --course "$course" --gpu --bare --quit-at-end --stats "$file"
    measure "$name opengl mpv-gpu" mpv --no-config --vo=gpu --gpu-sw --ao=pulse --hwdec=no \
        --geometry=900x600 --script="$here/avsync.lua" --really-quiet "$mp4"
    SDL_RENDER_DRIVER=opengl measure "$name opengl ffplay" \
        ffplay -autoexit -x 900 -y 600 -loglevel quiet "$mp4"
done
done

# The median of each player's runs, figure by figure.
awk '{key = $1 " " $2 " " $3; m = ++n[key]; for (i = 4; i <= 7; ++i) v[key, i, m] = $i}
     END {for (k in n) {printf "%s", k; for (i = 4; i <= 7; ++i) {
              m = n[k]; if (v[k, i, 1] == "-") {printf " -"; continue}
              for (j = 1; j <= m; ++j) a[j] = v[k, i, j] + 0
              for (j = 2; j <= m; ++j) for (l = j; l > 1 && a[l - 1] > a[l]; --l) {
                  t = a[l]; a[l] = a[l - 1]; a[l - 1] = t}
              printf " %s", a[int((m + 1) / 2)]}
          printf "\n"}}' "$work/runs" | sort -k1,1r -k2,2r -k3,3r >"$work/results"

echo "| clip | route | player | CPU s per media s | ratio to best peer | peak RSS MiB | first picture ms | A/V offset median ms |"
echo "|---|---|---|---|---|---|---|---|"
while read -r name route player cpu rss first offset; do
    best=$(awk -v n="$name" -v r="$route" '$1 == n && $2 == r && $3 != "orvella" {print $4}' \
        "$work/results" | sort -g | head -1)
    ratio=$(awk -v c="$cpu" -v b="$best" 'BEGIN {if (b > 0) printf "%.2f", c / b; else print "-"}')
    [[ $player == orvella ]] || ratio=""
    echo "| $name | $route | $player | $cpu | $ratio | $rss | $first | $offset |"
done <"$work/results"
