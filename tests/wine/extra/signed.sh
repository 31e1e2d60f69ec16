#!/usr/bin/env bash
# Signing, end to end: a throw-away self-signed code-signing certificate made
# here (never kept), the binaries and the package signed by installer/sign
# as a release build signs them, each signature checked with osslsigncode
# verify against that certificate, and the signed package installed under
# Wine, giving tips, and uninstalled. The PKCS#12 form with a password is
# signed and checked too.
#
# Environment (set by tests/wine/run): SRC, BUILD (the x86_64 build, with
# its packages), WINEPREFIX (a prefix of this step's own).
set -uo pipefail
SRC=${SRC:-$(cd "$(dirname "$0")/../../.." && pwd)}
: "${BUILD:?BUILD must name the x86_64 build}"
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
unset PEEKWELL_SIGN_CERT PEEKWELL_SIGN_KEY PEEKWELL_SIGN_PKCS12 PEEKWELL_SIGN_PASSWORD PEEKWELL_SIGN_TIMESTAMP
failed=0
fail() {
  echo "signed.sh: $*"
  failed=$((failed + 1))
}

work=$WINEPREFIX/drive_c/signing
rm -rf "$work"
mkdir -p "$work"
trap 'rm -f "$work/key.pem" "$work/signer.p12"' EXIT
if ! openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
     -subj "/CN=Peekwell test signing" -addext extendedKeyUsage=codeSigning >/dev/null 2>&1; then
  echo "signed.sh: no certificate could be made"
  exit 1
fi

verify() {
  local out
  out=$(osslsigncode verify -CAfile "$work/cert.pem" -in "$1" 2>&1)
  if [ $? -ne 0 ] || ! grep -qx 'Signature verification: ok' <<<"$out" ||
     ! grep -q 'Message digest algorithm *: SHA256' <<<"$out"; then
    fail "$1 does not verify:"
    sed 's/^/    /' <<<"$out" | head -n 30
    return 1
  fi
  [ "${2:-}" = show ] && sed 's/^/    /' <<<"$out"
  return 0
}

# The binaries, then the package of them, with the certificate and key.
cp -r "$BUILD/binaries" "$work/binaries"
export PEEKWELL_SIGN_CERT=$work/cert.pem PEEKWELL_SIGN_KEY=$work/key.pem
"$SRC/installer/sign" "$work"/binaries/*/* >/dev/null || fail "the binaries could not be signed"
for file in "$work"/binaries/*/*; do verify "$file"; done
msi=$(ls "$BUILD"/Peekwell-*-x64.msi | head -n 1)
version=$(basename "$msi" | sed 's/^Peekwell-\(.*\)-x64\.msi$/\1/')
signed=$work/Peekwell-$version-x64.msi
"$SRC/installer/build-msi" "$BUILD/package-native/installer/peekwell_msi_rows" \
  "$work/binaries/x64/Peekwell.dll" "$work/binaries/x86/Peekwell.dll" "$version" "$signed" >/dev/null ||
  fail "the signed package could not be built"
echo "signed.sh: osslsigncode verify of the signed package:"
verify "$signed" show
unset PEEKWELL_SIGN_CERT PEEKWELL_SIGN_KEY

# The PKCS#12 form, with a password from the environment.
export PEEKWELL_SIGN_PASSWORD=throw-away-$$
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/signer.p12" \
  -passout env:PEEKWELL_SIGN_PASSWORD >/dev/null 2>&1 || fail "no PKCS#12 file could be made"
cp "$BUILD/binaries/x64/Peekwell.dll" "$work/p12.dll"
PEEKWELL_SIGN_PKCS12=$work/signer.p12 "$SRC/installer/sign" "$work/p12.dll" >/dev/null ||
  fail "the PKCS#12 signing failed"
verify "$work/p12.dll"
unset PEEKWELL_SIGN_PASSWORD

# A tampered file no longer verifies.
cp "$work/binaries/x64/Peekwell.dll" "$work/tampered.dll"
printf 'X' | dd of="$work/tampered.dll" bs=1 seek=1024 conv=notrunc status=none
if osslsigncode verify -CAfile "$work/cert.pem" -in "$work/tampered.dll" >/dev/null 2>&1; then
  fail "a changed DLL still verifies"
fi

# The signed package installs, gives tips and goes again.
winmsi=$(printf 'Z:%s' "${signed//\//\\}")
if wine msiexec /i "$winmsi" /qn >/dev/null 2>&1; then
  out=$(wine "$BUILD/tests/wine/peekwell_com_client.exe" "$(printf 'Z:%s' "${SRC//\//\\}")" --tips 2>&1 | tr -d '\r')
  grep '^client: [0-9]* passed' <<<"$out" | sed 's/^/signed.sh: installed signed: /'
  grep -q '^client: [1-9][0-9]* passed, 0 failed$' <<<"$out" || {
    fail "the tips of the signed package:"
    tail -n 5 <<<"$out" | sed 's/^/    /'
  }
  wine msiexec /x "$winmsi" /qn >/dev/null 2>&1 || fail "the signed package did not uninstall"
else
  fail "the signed package did not install"
fi

if [ "$failed" -ne 0 ]; then
  echo "signed.sh: $failed failed"
  exit 1
fi
echo "signed.sh: signed binaries and package verify; the package installs and gives tips"
