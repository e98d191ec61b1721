#!/usr/bin/env bash
# Checks that each program carries the distribution's hardening: a
# position-independent executable, relocations read-only after start and
# bound at once (relro, now), the stack protector and fortified libc calls.
# Reads the ELF files with readelf, and with hardening-check (devscripts)
# too where it is installed.
#   scripts/check-hardening.sh PROGRAM...
set -euo pipefail
status=0
fail() {
    echo "$1: $2" >&2
    status=1
}
for program in "$@"; do
    [[ -f "$program" ]] || { fail "$program" "missing"; continue; }
    header=$(readelf -hW "$program")
    dynamic=$(readelf -dW "$program")
    segments=$(readelf -lW "$program")
    symbols=$(readelf --dyn-syms -W "$program")
    grep -q 'Type:[[:space:]]*DYN' <<<"$header" && grep -q 'Flags:.*PIE' <<<"$dynamic" ||
        fail "$program" "not a position-independent executable"
    grep -q GNU_RELRO <<<"$segments" || fail "$program" "no read-only relocations (relro)"
    grep -Eq 'BIND_NOW|Flags:.* NOW' <<<"$dynamic" || fail "$program" "relocations not bound at start (now)"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program" "no stack protector"
    grep -Eq '__[a-z_]+_chk(@|$| )' <<<"$symbols" || fail "$program" "no fortified libc calls"
    if command -v hardening-check > /dev/null; then
        # Control-flow protection is not among the flags Debian 12 gives.
        hardening-check --quiet --nocfprotection "$program" || fail "$program" "hardening-check disagrees"
    fi
done
exit $status
