#!/bin/sh
# A signed release, as a vendor with a code signing certificate builds it:
# scripts/windows-build.sh into a build folder of this test's own, with a
# throwaway certificate authority and code signing certificate that openssl
# makes here. No time stamp server is reached (no network).
#   1. --sign CERT KEY --sign-password-file FILE (an encrypted key): the
#      program passes osslsigncode verify against that authority, SHA-256,
#      with the program's own description; against another authority, and
#      with one byte changed, it fails;
#   2. the signed program's file checks (machine, manifest, version,
#      imports, icon) pass, it prints its version under Wine and its window
#      opens there;
#   3. ZW_SIGN_CERT and ZW_SIGN_KEY (a plain key) sign it again, with one
#      signature;
#   4. a time stamp server that cannot be reached fails the build (status 1)
#      and leaves no program;
#   5. without a certificate the program is built unsigned, and its file
#      checks pass.
# Run on an X server (with_xvfb.sh).
#   sign_program.sh TOP WORK
# Exits 77 (skipped) when the Windows program cannot be built here (no
# MinGW-w64 or no prefix of FLTK, libzip and libpng) or Wine is missing.
set -u
top=$1 work=$2
build=$work/build
exe=$build/zorvikware.exe
windows=$top/tests/windows

fail() {
    echo "sign_program: FAIL: $*" >&2
    [ -s "$work/log" ] && tail -n 20 "$work/log" | sed 's/^/log: /' >&2
    exit 1
}
skip() {
    echo "sign_program: SKIPPED: $*" >&2
    exit 77
}
for tool in wine wineserver; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
done
for tool in openssl osslsigncode xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -n "${DISPLAY:-}" ] || fail "no X server (run it through with_xvfb.sh)"

rm -rf "$work"
mkdir -p "$work/keys" || fail "cannot make $work"

# ------------------------------------------------------------ certificates
keys=$work/keys
# make_authority NAME: a self-signed certificate authority NAME.pem, NAME.key.
make_authority() {
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$keys/$1.key" -out "$keys/$1.pem" -days 2 \
        -subj "/CN=Zorvikware test authority $1" -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign" >>"$work/log" 2>&1 || fail "openssl made no authority $1"
}
make_authority authority
make_authority other
printf 'a test password\n' >"$keys/password"
openssl req -newkey rsa:2048 -keyout "$keys/vendor-locked.key" -passout "file:$keys/password" \
    -out "$keys/vendor.csr" -subj "/CN=Zorvik Labs (test)" >>"$work/log" 2>&1 || fail "openssl made no key"
openssl pkey -in "$keys/vendor-locked.key" -passin "file:$keys/password" -out "$keys/vendor.key" \
    >>"$work/log" 2>&1 || fail "openssl cannot unlock the key"
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
    >"$keys/code-signing.cnf"
openssl x509 -req -in "$keys/vendor.csr" -CA "$keys/authority.pem" -CAkey "$keys/authority.key" \
    -CAcreateserial -days 2 -extfile "$keys/code-signing.cnf" -out "$keys/vendor.pem" >>"$work/log" 2>&1 ||
    fail "openssl made no code signing certificate"

# --------------------------------------------------------------- the build
# build ARGS...: windows-build.sh into the test's own folder; its status in $status.
build() {
    sh "$top/scripts/windows-build.sh" "$@" "" "$build" >"$work/log" 2>&1
    status=$?
}
# verify AUTHORITY: osslsigncode verify of the program against it; its output in $work/verify.
verify() {
    osslsigncode verify -CAfile "$keys/$1.pem" -in "$2" >"$work/verify" 2>&1
}
file_checks() {
    sh "$windows/check_program_file.sh" "$exe" i686 "$top/program/zorvikware.manifest" >>"$work/log" 2>&1 ||
        fail "$1: the program file's checks fail"
    sh "$windows/check_imports.sh" "$exe" "$windows/imports.txt" >>"$work/log" 2>&1 ||
        fail "$1: the program's imports fail their check"
    sh "$windows/check_icon.sh" "$exe" "$top/program/icons/zorvikware.ico" >>"$work/log" 2>&1 ||
        fail "$1: the program's icon fails its check"
}

build --sign "$keys/vendor.pem" "$keys/vendor-locked.key" --sign-password-file "$keys/password"
[ "$status" -eq 77 ] && skip "the Windows program cannot be built here: $(tail -n 1 "$work/log")"
[ "$status" -eq 0 ] || fail "the signed build ended with $status"

# ------------------------------------------------------ 1. the signature
verify authority "$exe" || fail "the signed program does not verify: $(cat "$work/verify")"
# What osslsigncode prints of the signature (its wording differs a little
# from one version to the next).
grep -q 'digest algorithm *: *SHA256' "$work/verify" || fail "the signature's digest is not SHA-256"
grep -q ': Zorvikware 0.99 Installer$' "$work/verify" || fail "the signature does not carry the program's description"
grep -q 'Subject: /CN=Zorvik Labs (test)$' "$work/verify" || fail "the signer is not the vendor's certificate"
verify other "$exe" && fail "the program verifies against an authority that did not sign it"
cp "$exe" "$work/changed.exe"
# One byte of the code section changed.
text=$(i686-w64-mingw32-objdump -h "$exe" | awk '$2 == ".text" { print $6; exit }')
[ -n "$text" ] || fail "no code section in the program"
offset=$(($(printf '%d' "0x$text") + 100))
printf 'X' | dd of="$work/changed.exe" bs=1 seek="$offset" conv=notrunc 2>/dev/null
verify authority "$work/changed.exe" && fail "a changed program still verifies"

# ----------------------------------------- 2. the signed program as it was
file_checks "signed"
prefix=$work/prefix
wine_run() { ZW_WINE_ARCH=win32 sh "$windows/wine_run.sh" "$prefix" "$@"; }
wine_run --init || fail "no Wine prefix"
wine_run "$exe" --version >"$work/version" 2>&1 || fail "the signed program's --version ended with $?"
head -n 1 "$work/version" | tr -d '\r' | grep -qx 'zorvikware (Zorvikware) 0.99' ||
    fail "the signed program's --version: $(cat "$work/version")"
(
    export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all HOME=$prefix.home
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    wine "$exe" >"$work/window.log" 2>&1 &
    pid=$!
    win=
    for _ in $(seq 600); do
        win=$(xdotool search --onlyvisible --name '^Zorvikware 0\.99 Installer$' 2>/dev/null | head -n 1)
        [ -n "$win" ] && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    wineserver -k
    wineserver -w
    name=$(cat "$prefix/wineserver" 2>/dev/null)
    case $name in wine-??????) rm -rf "${TMPDIR:-/tmp}/$name" ;; esac
    wait $pid 2>/dev/null
    [ -n "$win" ]
) || fail "the signed program's window did not open under Wine"

# ------------------------------------------ 3. the environment, for CI
ZW_SIGN_CERT=$keys/vendor.pem ZW_SIGN_KEY=$keys/vendor.key build
[ "$status" -eq 0 ] || fail "signing through ZW_SIGN_CERT and ZW_SIGN_KEY ended with $status"
verify authority "$exe" || fail "the program signed through the environment does not verify: $(cat "$work/verify")"
# One signature: a second would be nested beside the first.
[ "$(grep -c ': Zorvikware 0.99 Installer$' "$work/verify")" -eq 1 ] ||
    fail "signed again, the program has not one signature: $(cat "$work/verify")"

# ------------------------------------------ 4. an unreachable time stamp server
# A port on this machine that nothing listens on: refused at once.
build --sign "$keys/vendor.pem" "$keys/vendor.key" --timestamp http://127.0.0.1:9/
[ "$status" -eq 1 ] || fail "a time stamp server that cannot be reached: status $status, not 1"
grep -q 'signing failed' "$work/log" || fail "a time stamp server that cannot be reached: no message"
[ -e "$exe" ] && fail "a failed signing left a program"

# --------------------------------------------- 5. without a certificate
build
[ "$status" -eq 0 ] || fail "the unsigned build ended with $status"
[ -f "$exe" ] || fail "the unsigned build made no program"
verify authority "$exe" && fail "the program built without a certificate is signed"
file_checks "unsigned"
echo "sign_program: the signed program verifies, starts under Wine and passes its file checks; unsigned without a certificate"
