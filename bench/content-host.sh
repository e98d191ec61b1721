#!/usr/bin/env bash
# Download and playback-fetch throughput from a plain static content host,
# against curl from the same host in the same run: Debian's nginx on
# 127.0.0.1 (plain HTTP, a port of its own) serves one generated file of
# MEGABYTES at the content address of both benches' courses, then
#   (a) curl fetches it, three rounds before and three after the others;
#   (b) download-bench queues it in the download list (three rounds, each
#       alternating with a curl round of its own);
#   (c) fetch-bench --fetch-only fills a file with the player's fetcher (seven
#       rounds, alternating with curl and with Qt left at its defaults).
# Ratios are printed against the curl median of this script and against the
# curl rounds alternated inside each bench.
#
#   bench/content-host.sh [BUILD_DIR] [MEGABYTES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
megabytes=${2:-200}
payload=$((megabytes * 1000 * 1000))
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[[ -x "$nginx" ]] || { echo "content-host: nginx is not installed (scripts/install-deps.sh)" >&2; exit 1; }

nice -n 5 cmake --build "$build" --target download-bench fetch-bench >/dev/null

work=$(mktemp -d /tmp/orvella-content-host.XXXXXX)
server=""
cleanup() {
    [[ -n "$server" ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The benches' courses and their bulk item: a version-3 header and payload
# bytes, never played. One file, linked under both courses.
download_cid=c0c1c2c3c4c5c6c7c8c9cacb
fetch_cid=0102030405060708090a0b0c
item=0000000000000000000000b1
publish="$work/publish"
mkdir -p "$publish/$download_cid" "$publish/$fetch_cid" "$work/temp"
{
    printf '\003'
    head -c 183 /dev/zero | tr '\0' '\007'
    head -c "$payload" /dev/zero | tr '\0' '\134'
} >"$publish/$download_cid/$item.kavo"
ln "$publish/$download_cid/$item.kavo" "$publish/$fetch_cid/$item.kavo"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# What a publisher would run: a static host that maps any licence and access
# segment to the course folder (it checks neither) and ignores the query.
cat >"$work/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 64; }
http {
    default_type application/octet-stream;
    sendfile on;
    access_log off;
    client_body_temp_path $work/temp;
    proxy_temp_path $work/temp;
    fastcgi_temp_path $work/temp;
    uwsgi_temp_path $work/temp;
    scgi_temp_path $work/temp;
    server {
        listen 127.0.0.1:$port;
        location ~ "^/[0-9a-f]{24}/[0-9a-f]{32}/([0-9a-f]{24})/([0-9a-f]{24}L?\.kavo)\$" {
            alias $publish/\$1/\$2;
        }
        location / { return 404; }
    }
}
CONF
"$nginx" -p "$work/" -c "$work/nginx.conf" -e "$work/error.log" &
server=$!
for _ in $(seq 100); do
    curl -s -o /dev/null "http://127.0.0.1:$port/" && break
    kill -0 "$server" 2>/dev/null || { cat "$work/error.log" >&2; exit 1; }
    sleep 0.1
done

address="http://127.0.0.1:$port/b0b1b2b3b4b5b6b7b8b9babb/$(printf '0%.0s' {1..32})/$download_cid/$item.kavo?r=0&f=3&v=33&bytes=0"
curl_round() {
    rm -f "$work/curl.kavo"
    curl -s -f -o "$work/curl.kavo" -w '%{time_total}\n' -H "Host: dl0.example:$port" "$address"
}
rates=()
round_rate() { python3 -c "print(round($megabytes / $1))"; }
for _ in 1 2 3; do rates+=("$(round_rate "$(curl_round)")"); done

download=$("$build/bench/download-bench" "$megabytes" --content-port "$port" | grep '^download')
fetch=$("$build/bench/fetch-bench" "$megabytes" --fetch-only --content-port "$port" | tee "$work/fetch.log" | grep '^fetch')

for _ in 1 2 3; do rates+=("$(round_rate "$(curl_round)")"); done
rm -f "$work/curl.kavo"

curl_median=$(printf '%s\n' "${rates[@]}" | sort -n | awk '{v[NR]=$1} END {print (v[int((NR+1)/2)] + v[int(NR/2)+1]) / 2}')
field() { sed -E "s/.*ours ([0-9]+) MB\/s, curl ([0-9]+) MB\/s.*/\\$2/" <<<"$1"; }
ratio() { python3 -c "print(f'{$1 / $2:.2f}')"; }
d_ours=$(field "$download" 1) d_curl=$(field "$download" 2)
f_ours=$(field "$fetch" 1) f_curl=$(field "$fetch" 2)
echo "nginx $("$nginx" -v 2>&1 | sed 's/.*nginx\///') on 127.0.0.1:$port, $megabytes MB file, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "(a) curl: median $curl_median MB/s of six rounds around the benches (${rates[*]})"
echo "(b) download list's worker: $d_ours MB/s; ratio $(ratio "$d_ours" "$curl_median") against (a), $(ratio "$d_ours" "$d_curl") against curl alternated in its bench ($d_curl MB/s) (target >= 0.9)"
echo "(c) player's fetcher: $f_ours MB/s; ratio $(ratio "$f_ours" "$curl_median") against (a), $(ratio "$f_ours" "$f_curl") against curl alternated in its bench ($f_curl MB/s) (target >= 0.9)"
echo "    $download"
echo "    $fetch"
grep '^  round' "$work/fetch.log" | sed 's/^/    /'
