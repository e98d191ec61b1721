#!/usr/bin/env bash
# Runs a command inside a private desktop session: an X server, a D-Bus
# session bus and a PulseAudio server with a null sink, all started here and
# stopped on exit. Anything already provided by the caller is reused.
set -uo pipefail
pids=()
cleanup() {
    [[ -n "${ORVELLA_OWN_PULSE:-}" ]] && pulseaudio --kill >/dev/null 2>&1
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    [[ -n "${runtime:-}" ]] && rm -rf "$runtime"
}
trap cleanup EXIT

if [[ -z "${DISPLAY:-}" ]] || ! xdpyinfo >/dev/null 2>&1; then
    for n in $(seq 90 130); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
        pids+=($!)
        export DISPLAY=":$n"
        for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
        break
    done
fi

runtime=$(mktemp -d /tmp/orvella-session.XXXXXX)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"

if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]] && command -v dbus-daemon >/dev/null; then
    eval "$(dbus-launch --sh-syntax)"
    pids+=("$DBUS_SESSION_BUS_PID")
fi

if command -v pulseaudio >/dev/null; then
    export PULSE_RUNTIME_PATH="$runtime/pulse"
    pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
        --load="module-null-sink sink_name=orvella_null sink_properties=device.description=OrvellaNull" \
        --load="module-native-protocol-unix" >/dev/null 2>&1 && export ORVELLA_OWN_PULSE=1
    pactl set-default-sink orvella_null >/dev/null 2>&1 || true
fi

"$@"
