#!/usr/bin/env bash
# Makes the release with tools/release, signed with certificates made here for
# the test (in a PKCS#12 file, and in a PKCS#11 token of SoftHSM's), and
# time-stamped by a time-stamp authority that the test runs on 127.0.0.1;
# and checks downloads with it:
#   release-test.sh RELEASE VERSION PRODUCT OTHER WORK
# RELEASE is tools/release, VERSION the project's version, PRODUCT the
# glyphassoc.exe of this build, OTHER another program of it (one without a
# version block), WORK a folder of the test's own.
set -euo pipefail
release=$1 version=$2 product=$3 other=$4 work=$5
here=$(dirname "$(realpath "$0")")

fail() { echo "FAILED: $*" >&2; exit 1; }
step() { echo "== $*"; }
# Runs tools/release; its output goes to $work/output.
run_release() { "$release" "$@" >"$work/output" 2>&1; }
shown() { cat "$work/output"; }
unpack() { rm -rf "$2" && python3 -m zipfile -e "$1" "$2"; }
# Fails when the last output of tools/release shows the secret $1.
secret_hidden() { ! grep -qF "$1" "$work/output" || fail "tools/release showed $2"; }
# Makes a copy of the program whose version block says another version in
# one place: the file version's or product version's numbers, or the text
# "FileVersion" or "ProductVersion".
other_version() {
  python3 - "$@" <<'EOF'
import sys
source, target, where = sys.argv[1:]
data = bytearray(open(source, 'rb').read())
fixed = data.find(b'\xbd\x04\xef\xfe')
if where in ('file-version', 'product-version'):
    # The minor part, the low half of dwFileVersionMS or dwProductVersionMS.
    at = fixed + (8 if where == 'file-version' else 16)
else:
    key = where.encode('utf-16-le') + b'\0\0'
    at = data.find(key, fixed) + len(key)
    at += -at % 4
    assert chr(data[at]).isdigit(), 'no version text after ' + where
assert fixed > 0 and at > fixed
data[at] += 1
open(target, 'wb').write(data)
EOF
}

rm -rf "$work"
mkdir -p "$work"
cd "$work"
# The time-stamp authority is local: no proxy must stand between.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
export no_proxy=127.0.0.1 NO_PROXY=127.0.0.1
unset GLYPHASSOC_SIGN_PKCS12 GLYPHASSOC_SIGN_PASSWORD GLYPHASSOC_SIGN_TIMESTAMP_URL GLYPHASSOC_SIGN_TIMESTAMP_CA \
  GLYPHASSOC_SIGN_PKCS11_MODULE GLYPHASSOC_SIGN_PKCS11_KEY GLYPHASSOC_SIGN_PKCS11_CERT GLYPHASSOC_SIGN_CERTIFICATES \
  GLYPHASSOC_SIGN_PIN
zip=glyphassoc-$version-release.zip

step "an unsigned release, made twice"
run_release --product "$product" --output first || fail "tools/release failed: $(shown)"
run_release --product "$product" --output second || fail "tools/release failed: $(shown)"
[[ -f first/$zip ]] || fail "the release is not named after the project's version $version: $(ls first)"
cmp first/"$zip" second/"$zip" || fail "two releases of the same program differ"
cmp first/SHA256SUMS second/SHA256SUMS || fail "two releases have different SHA256SUMS beside the zip"
[[ $(awk '{print $2}' first/SHA256SUMS) == "$zip" ]] || fail "SHA256SUMS beside the zip lists: $(cat first/SHA256SUMS)"
(cd first && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS beside the zip does not match it"
unpack first/"$zip" unsigned
(cd unsigned && find . -type f | sort) >files
printf '%s\n' ./INSTALLERS.txt ./SHA256SUMS ./glyphassoc.exe ./installer/build-msi ./installer/glyphed.nsi ./installer/glyphed.wxs |
  cmp -s - files || fail "the release holds other files: $(cat files)"
(cd unsigned && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the release's files"
cmp -s unsigned/glyphassoc.exe "$product" || fail "the unsigned release's program is not the one built"
mode=$(python3 -c 'import sys, zipfile; print(oct(zipfile.ZipFile(sys.argv[1]).getinfo(sys.argv[2]).external_attr >> 16))' \
  first/"$zip" installer/build-msi)
[[ $mode == 0o755 ]] || fail "the release's installer/build-msi is not a command (mode $mode)"

step "a program that does not say version $version is refused"
for where in file-version product-version FileVersion ProductVersion none; do
  if [[ $where == none ]]; then
    program=$other
  else
    program=$work/version-$where.exe
    other_version "$product" "$program" "$where"
  fi
  if run_release --product "$program" --output version-$where; then
    fail "a program with another version in its $where was released"
  fi
  grep -q "REFUSED: .* is not version $version" "$work/output" || fail "the refusal does not say why: $(shown)"
  [[ ! -e version-$where/$zip ]] || fail "a release was made of a program with another version in its $where"
done

step "a throwaway certificate"
# The password of a certificate made for this test only; it must show nowhere.
password=$(openssl rand -hex 16)
umask 077
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out certificate.pem -days 2 \
  -subj "/CN=glyphassoc release test" 2>/dev/null || fail "openssl could not make a certificate"
openssl pkcs12 -export -inkey key.pem -in certificate.pem -out signer.p12 -passout fd:3 3<<<"$password" ||
  fail "openssl could not make the PKCS#12 file"
rm -f key.pem
export GLYPHASSOC_SIGN_PKCS12=$work/signer.p12 GLYPHASSOC_SIGN_PASSWORD=$password

step "a signed release, made twice"
run_release --product "$product" --output signed-first || fail "tools/release could not sign: $(shown)"
secret_hidden "$password" "the password"
grep -q "no time-stamp" "$work/output" || fail "tools/release did not warn of the missing time-stamp: $(shown)"
run_release --product "$product" --output signed-second || fail "tools/release could not sign: $(shown)"
cmp signed-first/"$zip" signed-second/"$zip" || fail "two signed releases of the same program differ"
(cd signed-first && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS beside the signed zip does not match it"
unpack signed-first/"$zip" signed
(cd signed && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the signed release's files"
osslsigncode verify -CAfile certificate.pem -in signed/glyphassoc.exe >/dev/null ||
  fail "the released program's signature does not verify"
! cmp -s signed/glyphassoc.exe "$product" || fail "the signed release holds the unsigned program"

step "a wrong password signs nothing"
if GLYPHASSOC_SIGN_PASSWORD=not-$password run_release --product "$product" --output wrong; then
  fail "tools/release signed with a wrong password"
fi
[[ ! -e wrong/$zip ]] || fail "tools/release made a release although it could not sign"

step "checking downloads"
run_release check --product "$product" --ca certificate.pem signed/glyphassoc.exe ||
  fail "the signed download was refused: $(shown)"
# One byte changed in the program's code, in its last byte, and in the signature.
size=$(stat -c %s signed/glyphassoc.exe)
for offset in 1024 $(($(stat -c %s "$product") - 1)) $((size - 100)); do
  cp signed/glyphassoc.exe changed.exe
  byte=$(od -An -tu1 -j "$offset" -N1 changed.exe | tr -d ' ')
  printf "\\x$(printf %02x $(((byte + 1) % 256)))" | dd of=changed.exe bs=1 seek="$offset" conv=notrunc 2>/dev/null
  cmp -s changed.exe signed/glyphassoc.exe && fail "the byte at $offset did not change"
  if run_release check --product "$product" --ca certificate.pem changed.exe; then
    fail "a download with the byte at $offset changed was accepted"
  fi
  grep -q "REFUSED: .*/changed.exe was changed after it was signed" "$work/output" ||
    fail "the refusal of a download with the byte at $offset changed does not say it changed after signing: $(shown)"
done
# Signed by the same certificate, but not what these sources make.
printf '%s' "$password" |
  osslsigncode sign -pkcs12 signer.p12 -readpass /dev/stdin -h sha256 -in "$other" -out other.exe >/dev/null ||
  fail "could not sign the other program"
if run_release check --product "$product" --ca certificate.pem other.exe; then
  fail "another program with a good signature was accepted"
fi
grep -q 'REFUSED: .* is not what these sources make' "$work/output" || fail "the refusal does not say why: $(shown)"
# Not signed at all, and signed by a certificate that is not trusted.
if run_release check --product "$product" --ca certificate.pem unsigned/glyphassoc.exe; then
  fail "an unsigned download was accepted"
fi
grep -q "REFUSED: .*/unsigned/glyphassoc.exe carries no signature" "$work/output" || fail "the refusal does not say why: $(shown)"
openssl req -x509 -newkey rsa:2048 -nodes -keyout /dev/null -out stranger.pem -days 2 -subj "/CN=stranger" 2>/dev/null
if run_release check --product "$product" --ca stranger.pem signed/glyphassoc.exe; then
  fail "a download signed by a certificate that is not trusted was accepted"
fi
grep -q "REFUSED: the signature of .*/signed/glyphassoc.exe does not verify: self-signed certificate (--ca names" \
  "$work/output" || fail "the refusal does not say why: $(shown)"

step "a time-stamp authority on 127.0.0.1"
mkdir tsa
openssl req -x509 -newkey rsa:2048 -nodes -keyout tsa/root.key -out tsa/root.pem -days 30 \
  -subj "/CN=glyphassoc release test time-stamp root" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" 2>/dev/null ||
  fail "openssl could not make the time-stamp root"
openssl req -new -newkey rsa:2048 -nodes -keyout tsa/tsa.key -out tsa/tsa.csr \
  -subj "/CN=glyphassoc release test time-stamps" 2>/dev/null || fail "openssl could not make the time-stamp key"
printf '%s\n' "extendedKeyUsage=critical,timeStamping" "keyUsage=critical,digitalSignature" >tsa/extensions
openssl x509 -req -in tsa/tsa.csr -CA tsa/root.pem -CAkey tsa/root.key -set_serial 2 -days 30 \
  -extfile tsa/extensions -out tsa/tsa.pem 2>/dev/null || fail "openssl could not make the time-stamp certificate"
echo 01 >tsa/serial
cat >tsa/tsa.cnf <<EOF
[tsa]
default_tsa = test_tsa
[test_tsa]
serial = $work/tsa/serial
signer_cert = $work/tsa/tsa.pem
signer_key = $work/tsa/tsa.key
certs = $work/tsa/tsa.pem
signer_digest = sha256
default_policy = 1.3.6.1.4.1.4146.2.3
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_alg = sha256
EOF
# Waits until the server PID has written its port to FILE (its errors go to LOG).
wait_for_port() {
  for _ in $(seq 600); do
    [[ ! -s $2 ]] || return 0
    kill -0 "$1" 2>/dev/null || fail "the time-stamp authority ended: $(cat "$3")"
    sleep 0.1
  done
  fail "the time-stamp authority did not start listening within a minute"
}
python3 "$here/time-stamp-authority.py" "$work/tsa/tsa.cnf" "$work/tsa/port" 2>tsa/log &
tsa_pid=$!
silent_pid=
trap 'kill $tsa_pid $silent_pid 2>/dev/null || true' EXIT
wait_for_port "$tsa_pid" tsa/port tsa/log
stamp_url=http://127.0.0.1:$(cat tsa/port)

step "a signed release with a time-stamp"
GLYPHASSOC_SIGN_TIMESTAMP_URL=$stamp_url GLYPHASSOC_SIGN_TIMESTAMP_CA=$work/tsa/root.pem \
  run_release --product "$product" --output stamped || fail "tools/release could not time-stamp: $(shown)"
secret_hidden "$password" "the password"
(cd stamped && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS beside the time-stamped zip does not match it"
unpack stamped/"$zip" stamped-content
(cd stamped-content && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the time-stamped release's files"
osslsigncode verify -CAfile certificate.pem -TSA-CAfile tsa/root.pem -in stamped-content/glyphassoc.exe >report 2>&1 ||
  fail "the time-stamped program does not verify: $(cat report)"
grep -q '^Timestamp Server Signature verification: ok' report ||
  fail "the released program carries no time-stamp that verifies: $(cat report)"
# The certificate lasts two days. Ten days on, the time-stamp still shows
# that the program was signed while it was valid; without one the
# signature has died with it.
later=$(($(date +%s) + 10 * 24 * 3600))
osslsigncode verify -CAfile certificate.pem -TSA-CAfile tsa/root.pem -time "$later" \
  -in stamped-content/glyphassoc.exe >report 2>&1 ||
  fail "the time-stamped signature does not outlive its certificate: $(cat report)"
if osslsigncode verify -CAfile certificate.pem -time "$later" -in signed/glyphassoc.exe >/dev/null 2>&1; then
  fail "a signature without a time-stamp outlived its certificate: this check shows nothing"
fi
run_release check --product "$product" --ca certificate.pem --tsa-ca tsa/root.pem stamped-content/glyphassoc.exe ||
  fail "the time-stamped download was refused: $(shown)"
# Against the system's certificates only, the test's time-stamp authority is unknown.
if run_release check --product "$product" --ca certificate.pem stamped-content/glyphassoc.exe; then
  fail "a download whose time-stamp does not verify was accepted"
fi
grep -q 'REFUSED: the time-stamp of' "$work/output" || fail "the refusal does not say why: $(shown)"

step "a time-stamp that cannot be had or verified makes no release"
if GLYPHASSOC_SIGN_TIMESTAMP_URL=$stamp_url run_release --product "$product" --output stamp-untrusted; then
  fail "tools/release made a release whose time-stamp it could not verify"
fi
[[ ! -e stamp-untrusted/$zip ]] || fail "tools/release made a release whose time-stamp does not verify"
if (unset GLYPHASSOC_SIGN_PKCS12 GLYPHASSOC_SIGN_PASSWORD
    GLYPHASSOC_SIGN_TIMESTAMP_URL=$stamp_url run_release --product "$product" --output stamp-unsigned); then
  fail "tools/release made an unsigned release although a time-stamp was asked for"
fi
[[ ! -e stamp-unsigned/$zip ]] || fail "tools/release made an unsigned release although a time-stamp was asked for"
kill "$tsa_pid"
wait "$tsa_pid" 2>/dev/null || true
if GLYPHASSOC_SIGN_TIMESTAMP_URL=$stamp_url GLYPHASSOC_SIGN_TIMESTAMP_CA=$work/tsa/root.pem \
  run_release --product "$product" --output stamp-gone; then
  fail "tools/release made a release although the time-stamp server did not answer"
fi
[[ ! -e stamp-gone/$zip ]] || fail "tools/release made a release without the time-stamp it was asked for"
grep -qF "the time-stamp server $stamp_url (GLYPHASSOC_SIGN_TIMESTAMP_URL) gave no time-stamp" "$work/output" ||
  fail "the refusal does not name the server: $(shown)"

step "a time-stamp server that accepts the connection and never answers ends the release, which names it"
python3 "$here/time-stamp-authority.py" --never-answer "$work/tsa/silent-port" 2>tsa/silent-log &
silent_pid=$!
wait_for_port "$silent_pid" tsa/silent-port tsa/silent-log
silent_url=http://127.0.0.1:$(cat tsa/silent-port)
# The guard keeps the test from waiting for ever; the release's own limit
# is what ends it.
code=0
GLYPHASSOC_SIGN_TIMESTAMP_URL=$silent_url GLYPHASSOC_SIGN_TIMESTAMP_CA=$work/tsa/root.pem \
  timeout 240 "$release" --product "$product" --output stamp-silent >"$work/output" 2>&1 || code=$?
[[ $code != 124 ]] || fail "tools/release waited for the server that never answers until the test ended it"
[[ $code != 0 ]] || fail "tools/release made a release although the time-stamp server never answered"
grep -qF "the time-stamp server $silent_url (GLYPHASSOC_SIGN_TIMESTAMP_URL) did not answer within" "$work/output" ||
  fail "the refusal does not name the server: $(shown)"
[[ ! -e stamp-silent/$zip ]] || fail "tools/release made a release without the time-stamp it was asked for"
secret_hidden "$password" "the password"
kill "$silent_pid"
wait "$silent_pid" 2>/dev/null || true
silent_pid=

step "a key in a PKCS#11 token"
# A SoftHSM token of the test's own, in its folder. Its PINs reach the
# tools through the environment, as the signing PIN reaches tools/release.
module=/usr/lib/softhsm/libsofthsm2.so
[[ -f $module ]] || fail "SoftHSM's module $module is missing (tools/setup installs softhsm2)"
mkdir token token/objects
printf '%s\n' "directories.tokendir = $work/token/objects" "objectstore.backend = file" "log.level = ERROR" \
  >token/softhsm2.conf
export SOFTHSM2_CONF=$work/token/softhsm2.conf
pin=$(openssl rand -hex 12)
officer_pin=$(openssl rand -hex 12)
label=glyphassoc-release-test
# p11tool tells of its work on stderr: shown when it fails.
GNUTLS_SO_PIN=$officer_pin p11tool --provider "$module" --initialize --label "$label" \
  "pkcs11:model=SoftHSM%20v2" >token/log 2>&1 </dev/null || fail "p11tool could not make the token: $(cat token/log)"
GNUTLS_SO_PIN=$officer_pin GNUTLS_PIN=$pin p11tool --provider "$module" --initialize-pin \
  "pkcs11:token=$label" >token/log 2>&1 </dev/null || fail "p11tool could not set the token's PIN: $(cat token/log)"
openssl req -x509 -newkey rsa:2048 -nodes -keyout token-key.pem -out token-certificate.pem -days 2 \
  -subj "/CN=glyphassoc release test token" 2>/dev/null || fail "openssl could not make the token's certificate"
GNUTLS_PIN=$pin p11tool --provider "$module" --login --write --label signer --id 01 --load-privkey token-key.pem \
  "pkcs11:token=$label" >token/log 2>&1 </dev/null || fail "p11tool could not store the key in the token: $(cat token/log)"
GNUTLS_PIN=$pin p11tool --provider "$module" --login --write --label signer --id 01 \
  --load-certificate token-certificate.pem "pkcs11:token=$label" >token/log 2>&1 </dev/null ||
  fail "p11tool could not store the certificate in the token: $(cat token/log)"
rm -f token-key.pem
unset GLYPHASSOC_SIGN_PKCS12 GLYPHASSOC_SIGN_PASSWORD
export GLYPHASSOC_SIGN_PKCS11_MODULE=$module GLYPHASSOC_SIGN_PKCS11_KEY="pkcs11:token=$label;object=signer;type=private" \
  GLYPHASSOC_SIGN_PIN=$pin
token_certificate="pkcs11:token=$label;object=signer;type=cert"

# The certificate from the token, and from a file beside the token's key.
for source in token file; do
  output=pkcs11-$source
  if [[ $source == token ]]; then
    GLYPHASSOC_SIGN_PKCS11_CERT=$token_certificate run_release --product "$product" --output "$output" ||
      fail "tools/release could not sign through the token: $(shown)"
  else
    GLYPHASSOC_SIGN_CERTIFICATES=$work/token-certificate.pem run_release --product "$product" --output "$output" ||
      fail "tools/release could not sign through the token with the certificate's file: $(shown)"
  fi
  secret_hidden "$pin" "the PIN"
  unpack "$output/$zip" "$output-content"
  (cd "$output-content" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the $output release's files"
  osslsigncode verify -CAfile token-certificate.pem -in "$output-content/glyphassoc.exe" >/dev/null ||
    fail "the program signed through the token ($source's certificate) does not verify"
  run_release check --product "$product" --ca token-certificate.pem "$output-content/glyphassoc.exe" ||
    fail "the download signed through the token ($source's certificate) was refused: $(shown)"
done
# The token's key signs as the same key in a file would: the same bytes every time.
GLYPHASSOC_SIGN_PKCS11_CERT=$token_certificate run_release --product "$product" --output pkcs11-again ||
  fail "tools/release could not sign through the token again: $(shown)"
cmp pkcs11-token/"$zip" pkcs11-again/"$zip" || fail "two releases signed through the token differ"

step "a token's key is not used without what it needs"
# refused NAME SAYS SETTING...: with the settings beside the module, the key
# and the PIN, tools/release signs nothing and says SAYS.
refused() {
  local name=$1 says=$2
  shift 2
  if env "$@" "$release" --product "$product" --output "refused-$name" >"$work/output" 2>&1; then
    fail "tools/release signed with $name"
  fi
  grep -qF "$says" "$work/output" || fail "with $name tools/release does not say \"$says\": $(shown)"
  [[ ! -e refused-$name/$zip ]] || fail "tools/release made a release with $name"
  secret_hidden "$pin" "the PIN"
}
refused a-wrong-pin "could not sign" GLYPHASSOC_SIGN_PKCS11_CERT="$token_certificate" GLYPHASSOC_SIGN_PIN=0000
refused no-certificate "no certificate for the token's key"
refused two-certificates "name one certificate" \
  GLYPHASSOC_SIGN_PKCS11_CERT="$token_certificate" GLYPHASSOC_SIGN_CERTIFICATES="$work/token-certificate.pem"
refused a-pin-in-a-uri "give it in GLYPHASSOC_SIGN_PIN" \
  GLYPHASSOC_SIGN_PKCS11_CERT="$token_certificate" GLYPHASSOC_SIGN_PKCS11_KEY="$GLYPHASSOC_SIGN_PKCS11_KEY;pin-value=0000"
refused two-keys "name one key" GLYPHASSOC_SIGN_PKCS11_CERT="$token_certificate" GLYPHASSOC_SIGN_PKCS12="$work/signer.p12"

step "what can be known before the build is refused before it"
# Any build of the product would run this cmake, which says so and fails.
mkdir no-build
printf '%s\n' '#!/bin/sh' "echo built >'$work/built'" 'exit 1' >no-build/cmake
chmod +x no-build/cmake
# A certificate and its key valid between two dates, as NAME.pem and, with
# the password, NAME.p12.
dated_certificate() {
  mkdir -p "ca-$1"
  touch "ca-$1/index.txt"
  printf '%s\n' '[ca]' 'default_ca = test' '[test]' "database = $work/ca-$1/index.txt" \
    "new_certs_dir = $work/ca-$1" "serial = $work/ca-$1/serial" 'default_md = sha256' 'policy = any' \
    'unique_subject = no' '[any]' 'commonName = supplied' >"ca-$1/ca.cnf"
  echo 01 >"ca-$1/serial"
  openssl req -new -newkey rsa:2048 -nodes -keyout "ca-$1/key.pem" -out "ca-$1/request.pem" \
    -subj "/CN=glyphassoc release test $1" 2>/dev/null &&
    openssl ca -batch -config "ca-$1/ca.cnf" -selfsign -keyfile "ca-$1/key.pem" -in "ca-$1/request.pem" \
      -startdate "$2" -enddate "$3" -out "$1.pem" >/dev/null 2>&1 &&
    openssl pkcs12 -export -inkey "ca-$1/key.pem" -in "$1.pem" -out "$1.p12" -passout fd:3 3<<<"$password" ||
    fail "openssl could not make the $1 certificate"
}
dated_certificate expired 20200101000000Z 20200102000000Z
dated_certificate future "$(date -u -d '+30 days' +%Y%m%d000000Z)" "$(date -u -d '+60 days' +%Y%m%d000000Z)"
# before NAME SAYS SETTING...: with the token's settings and the SETTINGs
# (env's: "-u NAME" first, then NAME=VALUE), tools/release, asked to build
# the product, refuses with SAYS before it builds anything.
before() {
  local name=$1 says=$2
  shift 2
  rm -f "$work/built"
  if env "$@" PATH="$work/no-build:$PATH" "$release" --output "before-$name" >"$work/output" 2>&1; then
    fail "tools/release made a release with $name"
  fi
  grep -qF -- "$says" "$work/output" || fail "with $name tools/release does not say \"$says\": $(shown)"
  [[ ! -e $work/built ]] || fail "tools/release built the product before it refused $name: $(shown)"
  secret_hidden "$pin" "the PIN"
  secret_hidden "$password" "the password"
}
token_settings=(GLYPHASSOC_SIGN_PKCS11_CERT="$token_certificate")
before no-pin "GLYPHASSOC_SIGN_PIN is not set" -u GLYPHASSOC_SIGN_PIN "${token_settings[@]}"
before a-pin-in-a-uri "GLYPHASSOC_SIGN_PKCS11_KEY holds a PIN (pin-value): give it in GLYPHASSOC_SIGN_PIN" \
  "${token_settings[@]}" GLYPHASSOC_SIGN_PKCS11_KEY="$GLYPHASSOC_SIGN_PKCS11_KEY;pin-value=$pin"
before a-module-that-is-not-there "GLYPHASSOC_SIGN_PKCS11_MODULE names no file: $work/no-module.so" \
  "${token_settings[@]}" GLYPHASSOC_SIGN_PKCS11_MODULE="$work/no-module.so"
before a-certificate-file-that-is-not-there "GLYPHASSOC_SIGN_CERTIFICATES names no file: $work/none.pem" \
  GLYPHASSOC_SIGN_CERTIFICATES="$work/none.pem"
before an-expired-certificate-file "the certificate of GLYPHASSOC_SIGN_CERTIFICATES (CN = glyphassoc release test expired) expired on Jan  2 00:00:00 2020 GMT" \
  GLYPHASSOC_SIGN_CERTIFICATES="$work/expired.pem"
before a-time-stamp-authority-file-that-is-not-there "GLYPHASSOC_SIGN_TIMESTAMP_CA names no file: $work/none.pem" \
  "${token_settings[@]}" GLYPHASSOC_SIGN_TIMESTAMP_URL="$stamp_url" GLYPHASSOC_SIGN_TIMESTAMP_CA="$work/none.pem"
# The same with a key in a PKCS#12 file.
file_settings=(-u GLYPHASSOC_SIGN_PKCS11_MODULE -u GLYPHASSOC_SIGN_PKCS11_KEY -u GLYPHASSOC_SIGN_PIN
  GLYPHASSOC_SIGN_PASSWORD="$password")
before a-file-that-is-not-there "GLYPHASSOC_SIGN_PKCS12 names no file: $work/none.p12" \
  "${file_settings[@]}" GLYPHASSOC_SIGN_PKCS12="$work/none.p12"
before a-wrong-password "GLYPHASSOC_SIGN_PASSWORD does not open GLYPHASSOC_SIGN_PKCS12 ($work/signer.p12)" \
  "${file_settings[@]}" GLYPHASSOC_SIGN_PKCS12="$work/signer.p12" GLYPHASSOC_SIGN_PASSWORD="not-$password"
before an-expired-certificate "the certificate of GLYPHASSOC_SIGN_PKCS12 (CN = glyphassoc release test expired) expired on Jan  2 00:00:00 2020 GMT" \
  "${file_settings[@]}" GLYPHASSOC_SIGN_PKCS12="$work/expired.p12"
before a-certificate-not-yet-valid "the certificate of GLYPHASSOC_SIGN_PKCS12 (CN = glyphassoc release test future) is valid only from" \
  "${file_settings[@]}" GLYPHASSOC_SIGN_PKCS12="$work/future.p12"
GNUTLS_PIN=$pin p11tool --provider "$module" --login --write --label expired --id 02 \
  --load-certificate expired.pem "pkcs11:token=$label" >token/log 2>&1 </dev/null ||
  fail "p11tool could not store the expired certificate in the token: $(cat token/log)"
before an-expired-certificate-in-the-token "the certificate of GLYPHASSOC_SIGN_PKCS11_CERT (CN = glyphassoc release test expired) expired on Jan  2 00:00:00 2020 GMT" \
  GLYPHASSOC_SIGN_PKCS11_CERT="pkcs11:token=$label;object=expired;type=cert"
before a-certificate-not-in-the-token "GLYPHASSOC_SIGN_PKCS11_CERT names no certificate that p11tool finds in the token" \
  GLYPHASSOC_SIGN_PKCS11_CERT="pkcs11:token=$label;object=none;type=cert"
before a-time-stamp-without-a-key "GLYPHASSOC_SIGN_TIMESTAMP_URL is set, but no key to sign with" \
  -u GLYPHASSOC_SIGN_PKCS11_MODULE -u GLYPHASSOC_SIGN_PKCS11_KEY GLYPHASSOC_SIGN_TIMESTAMP_URL="$stamp_url"
if run_release --product "$work/none.exe" --output before-no-product; then
  fail "tools/release made a release of a program that is not there"
fi
grep -qF -- "--product names no file: $work/none.exe" "$work/output" || fail "the refusal does not name the file: $(shown)"
step "passed"
