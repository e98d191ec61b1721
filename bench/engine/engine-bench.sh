#!/usr/bin/env bash
# The playback engine against mpv and ffplay, side by side in the same X
# server and PulseAudio null sink, on a 1080p30 and a 720p30 H.264/AAC clip
# with B-frames and moving, grainy pictures, on both routes:
# - CPU seconds per media second of the player, the X server and the sound
#   server together, and peak memory of the player;
# - pacing: when each picture reaches the X server (the LD_PRELOAD shim in
#   pacing/), the share of gaps below 8 ms and their standard deviation
#   after the first second, and the pictures shown against those in the clip;
# - orvella's own audio/video offset (picture time minus the time of the
#   sound being heard, when each picture is handed out) and mpv's avsync.
# Ratios are against peers measured in this same run, so the load of the
# machine cancels out as far as it can. Each player runs REPEATS times,
# interleaved with the others; the median of its runs is reported.
#
#   bench/engine/engine-bench.sh [BUILD_DIR] [SECONDS] [REPEATS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-30}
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
cc -O2 -shared -fPIC -o "$work/present-log.so" "$here/pacing/present-log.c" -ldl

# The servers of this session, whose CPU counts with each player's.
xserver=$(pgrep -f "^Xvfb $DISPLAY( |$)" | head -1 || true)
sound=$(cat "${PULSE_RUNTIME_PATH:-/nonexistent}/pid" 2>/dev/null || true)
ticks() { # pid: user + system clock ticks so far, 0 when unknown
    [[ -n "$1" && -r /proc/$1/stat ]] || { echo 0; return; }
    awk '{print $14 + $15}' "/proc/$1/stat"
}
hz=$(getconf CLK_TCK)

make_clip() { # name size item
    ffmpeg -v error -y -f lavfi -i "testsrc2=size=$2:rate=30:duration=$seconds,noise=alls=12:allf=t+u" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" \
        -c:v libx264 -preset veryfast -bf 3 -g 60 -pix_fmt yuv420p \
        -c:a aac -b:a 128k "$work/$1.mp4"
    "$pack" pack --course "$course" --item "$3" --out "$work" "$work/$1.mp4" >/dev/null 2>&1
}

# One player run: CPU per media second (with both servers), peak resident
# memory, pacing from the shim's log, and the offsets the player printed.
measure() { # label command...
    local label=$1
    shift
    local logs="$work/logs" x0 s0 x1 s1
    rm -rf "$logs" && mkdir -p "$logs"
    x0=$(ticks "$xserver")
    s0=$(ticks "$sound")
    LD_PRELOAD="$work/present-log.so" PRESENT_LOG_DIR="$logs" \
        /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" ||
        echo "bench: $label ended with a failure: $(tail -1 "$work/err")" >&2
    x1=$(ticks "$xserver")
    s1=$(ticks "$sound")
    read -r user sys rss < <(tail -1 "$work/time")
    local cpu
    cpu=$(awk -v u="$user" -v s="$sys" -v x=$((x1 - x0 + s1 - s0)) -v hz="$hz" -v d="$seconds" \
        'BEGIN {printf "%.3f", (u + s + x / hz) / d}')
    local log pace shown
    log=$(ls "$logs"/* 2>/dev/null | head -1 || true)
    pace="- -"
    shown="-"
    if [[ -n "$log" ]]; then
        pace=$(python3 "$here/pacing/pacing.py" --skip 1 "$log" | awk -F'|' 'NR == 3 {print $4, $6}')
        shown=$(python3 "$here/pacing/pacing.py" "$log" |
            awk -F'|' -v n=$((seconds * 30)) 'NR == 3 {printf "%.3f", $3 / n}')
    fi
    local offset spread
    offset=$(awk '/^offset_median_ms/ {print $2} /^mpv_avsync_median_ms/ {print -$2}' "$work/out")
    spread=$(awk '/^offset_p10_ms/ {a = $2} /^offset_p90_ms/ {b = $2} END {if (a != "") print a ".." b}' "$work/out")
    printf '%s %s %s %s %s %s %s\n' "$label" "$cpu" "$((rss / 1024))" "$shown" "$pace" \
        "${offset:--}" "${spread:--}" >>"$work/runs"
}

clips="1080p:1920x1080:0000000000000000000010a0 720p:1280x720:0000000000000000000007a0"
: >"$work/runs"
for clip in $clips; do
    IFS=: read -r name size item <<<"$clip"
    make_clip "$name" "$size" "$item"
done
for ((run = 0; run < repeats; ++run)); do
    for clip in $clips; do
        IFS=: read -r name size item <<<"$clip"
        file="$work/$item.kavo"
        mp4="$work/$name.mp4"
        # The whole player window (bars included), 900 x 600, as a learner sees it.
        measure "$name software orvella" "$preview" --course "$course" --quit-at-end --stats "$file"
        measure "$name software mpv-x11" mpv --no-config --vo=x11 --ao=pulse --hwdec=no \
            --geometry=900x600 --script="$here/avsync.lua" --really-quiet "$mp4"
        SDL_RENDER_DRIVER=software measure "$name software ffplay" \
            ffplay -autoexit -x 900 -y 600 -loglevel quiet "$mp4"
        measure "$name opengl orvella" "$preview" --course "$course" --gpu --quit-at-end --stats "$file"
        measure "$name opengl mpv-gpu" mpv --no-config --vo=gpu --gpu-sw --ao=pulse --hwdec=no \
            --geometry=900x600 --script="$here/avsync.lua" --really-quiet "$mp4"
        SDL_RENDER_DRIVER=opengl measure "$name opengl ffplay" \
            ffplay -autoexit -x 900 -y 600 -loglevel quiet "$mp4"
    done
done

# The median of each player's runs, figure by figure (the spread: the run
# with the median offset).
awk '{key = $1 " " $2 " " $3; m = ++n[key]; for (i = 4; i <= 10; ++i) v[key, i, m] = $i}
     END {for (k in n) {printf "%s", k; for (i = 4; i <= 9; ++i) {
              m = n[k]; if (v[k, i, 1] == "-") {printf " -"; continue}
              for (j = 1; j <= m; ++j) a[j] = v[k, i, j] + 0
              for (j = 2; j <= m; ++j) for (l = j; l > 1 && a[l - 1] > a[l]; --l) {
                  t = a[l]; a[l] = a[l - 1]; a[l - 1] = t}
              printf " %s", a[int((m + 1) / 2)]}
          med = a[int((m + 1) / 2)]; s = "-"
          for (j = 1; j <= m; ++j) if (v[k, 9, j] + 0 == med) s = v[k, 10, j]
          printf " %s\n", s}}' "$work/runs" | sort -k1,1r -k2,2r -k3,3r >"$work/results"

echo "| clip | route | player | CPU s per media s (with X and sound server) | ratio to best peer | peak RSS MiB | shown / in clip | gaps < 8 ms | gap sd ms | A/V offset median ms | A/V p10..p90 ms |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
while read -r name route player cpu rss shown short sd offset spread; do
    best=$(awk -v n="$name" -v r="$route" '$1 == n && $2 == r && $3 != "orvella" {print $4}' \
        "$work/results" | sort -g | head -1)
    ratio=$(awk -v c="$cpu" -v b="$best" 'BEGIN {if (b > 0) printf "%.2f", c / b; else print "-"}')
    [[ $player == orvella ]] || ratio=""
    echo "| $name | $route | $player | $cpu | $ratio | $rss | $shown | $short | $sd | $offset | $spread |"
done <"$work/results"
echo
cat "$work/runs" | sed 's/^/run: /'
