#!/usr/bin/env bash
# Makes the local certificate authority of the demo and test builds, and the
# certificates orvella-server shows:
#   ca.pem / ca.key        the authority the demo and test players trust
#   server.pem / server.key  for 127.0.0.1, ::1, localhost, the course service
#                          host and the content hosts dl0 ... dl19 (and *.) of
#                          the content domain, signed by ca.pem
#   wrong-ca.pem, wrong.pem / wrong.key  the same names from another
#                          authority, for the wrong-certificate fault
# usage: make-ca.sh OUT_DIR SERVICE_HOST CONTENT_DOMAIN
# Nothing here touches the system's trust store or name resolution.
set -euo pipefail
out=${1:?output folder}
service=${2:?service host}
domain=${3:?content domain}
days=3650
hosts=20 # content host names dl0 .. dl19; a wildcard covers the rest

mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

names="IP:127.0.0.1,IP:::1,DNS:localhost,DNS:${service},DNS:*.${domain}"
for ((n = 0; n < hosts; n++)); do
    names+=",DNS:dl${n}.${domain}"
done

authority() { # name subject
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
        -keyout "$tmp/$1.key" -out "$tmp/$1.pem" -days "$days" -subj "/CN=$2" \
        -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}

leaf() { # authority name
    openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
        -keyout "$tmp/$2.key" -out "$tmp/$2.csr" -subj "/CN=${service}" 2>/dev/null
    printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n' \
        "$names" >"$tmp/$2.ext"
    openssl x509 -req -in "$tmp/$2.csr" -CA "$tmp/$1.pem" -CAkey "$tmp/$1.key" \
        -CAcreateserial -days "$days" -extfile "$tmp/$2.ext" -out "$tmp/$2.pem" 2>/dev/null
}

authority ca "Orvella Development Authority"
leaf ca server
authority wrong-ca "Orvella Untrusted Authority"
leaf wrong-ca wrong

openssl verify -CAfile "$tmp/ca.pem" "$tmp/server.pem" >/dev/null
for f in ca.pem ca.key server.pem server.key wrong-ca.pem wrong.pem wrong.key; do
    cp "$tmp/$f" "$out/$f"
done
chmod 600 "$out"/*.key
