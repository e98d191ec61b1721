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
    # -noreset: a server left without clients resets and drops its root
    # properties, among them the accessibility bus's address that Qt reads.
    for n in $(seq 90 130); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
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

# The accessibility bus, so that programs register with AT-SPI and readers
# such as pyatspi find them; its registry starts with it.
for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    if [[ -x "$launcher" && -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
        "$launcher" --launch-immediately >/dev/null 2>&1 &
        pids+=($!)
        # Programs contact the bus and its registry once, as they start: both
        # must answer first. The registry starts on the first call.
        a11y=""
        for _ in $(seq 50); do
            a11y=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
                org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ') && [[ -n "$a11y" ]] && break
            sleep 0.1
        done
        for _ in $(seq 50); do
            [[ -n "$a11y" ]] || break
            dbus-send --bus="$a11y" --print-reply --dest=org.a11y.atspi.Registry \
                /org/a11y/atspi/accessible/root org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 &&
                break
            sleep 0.1
        done
        break
    fi
done

if command -v pulseaudio >/dev/null; then
    export PULSE_RUNTIME_PATH="$runtime/pulse"
    pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
        --load="module-null-sink sink_name=orvella_null sink_properties=device.description=OrvellaNull" \
        --load="module-native-protocol-unix" >/dev/null 2>&1 && export ORVELLA_OWN_PULSE=1
    pactl set-default-sink orvella_null >/dev/null 2>&1 || true
fi

"$@"
