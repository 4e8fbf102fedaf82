#!/bin/bash
# The Windows program's unattended install under Wine with folder names
# inside and outside the ANSI code page of the Windows it runs on. Wine takes
# that code page from the locale it runs in: one 32-bit prefix runs in
# en_US (1252) and one in ja_JP (932, whose two-byte letters may end in the
# byte of "\"); a locale the system lacks is made with localedef into this
# test's own folder. In each prefix the samples' folder C:\s holds an Arduino
# 0022 sample in every folder of the table, beside the decoys that a
# look-alike spelling reaches: Lukasz for Łukasz, Schuler for Schüler, the
# samples' folder itself for "wide／.." (a wide solidus), "trail" for
# "trail." and "space" for "space " (Windows' own paths drop a final dot or
# blank; the system keeps such names). For each folder: /list, /install and
# /verify act on exactly that folder and on nothing else in C:\s (a snapshot
# of every folder there), their output in a file is UTF-8 without a
# byte-order mark and names the folder as spelt, and folders that are no
# Arduino folder, or not there, are named so. Last, in a console window of
# its own (on a private X server), the program's text on the console names
# the folder as spelt.
#
# usage: names_wine.sh EXE TOP WORK
#   EXE   a built 32-bit zorvikware.exe
#   TOP   the source tree (payload_files/, scripts/, tests/)
#   WORK  a folder of this test's own; emptied first
# Exits with 77 (skipped) when Wine or EXE is missing.
set -u
exe=$1 top=$2 work=$3
payload=$top/payload_files

script=names_wine
. "$top/tests/windows/wine_checks.sh"
need_program_wine_and localedef iconv cmp cksum Xvfb xdotool

rm -rf "$work"
mkdir -p "$work" || fail "cannot make $work"
work=$(cd "$work" && pwd)
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME LANGUAGE
prefix_running=
# Debian's wineserver keeps its socket in a folder wine-XXXXXX of the
# temporary folder, named in the prefix's file "wineserver", and leaves it
# behind; once the server has ended, that folder goes.
remove_server_folder() {
    local folder
    folder=$(cat "${WINEPREFIX:-/nonexistent}/wineserver" 2>/dev/null || true)
    case $folder in wine-??????) rm -rf "${TMPDIR:-/tmp}/$folder" ;; esac
}
end_prefix() {
    wineserver -k 2>/dev/null
    wineserver -w
    remove_server_folder
    prefix_running=
}
cleanup() {
    [ -n "$prefix_running" ] && end_prefix
}
trap cleanup EXIT

# The folders of the table; each holds arduino-0022/. The decoys are there
# too, and no run may touch them.
names=(
    "Łukasz" "山田" "Дмитрий" "😀" "wide／.." "Schüler" "trail." "space "
)
decoys=("Lukasz" "Schuler" "trail" "space")

# Sets locale_env, the environment that runs Wine in the locale $1 (ll_CC),
# made in WORK/locales when the system has none. (This shell keeps its own.)
use_locale() {
    local name=$1 path=
    if ! locale -a 2>/dev/null | grep -qix "$name\.utf-\?8"; then
        mkdir -p "$work/locales"
        if [ ! -d "$work/locales/$name.UTF-8" ]; then
            localedef -i "$name" -f UTF-8 "$work/locales/$name.UTF-8" >"$work/localedef.log" 2>&1
            [ -f "$work/locales/$name.UTF-8/LC_CTYPE" ] ||
                fail "localedef cannot make $name.UTF-8 (Debian: locales): $(cat "$work/localedef.log")"
        fi
        path=$work/locales
    fi
    locale_env=(env ${path:+LOCPATH=$path} LANG="$name.UTF-8" LC_ALL="$name.UTF-8")
}
wine() { "${locale_env[@]}" wine "$@"; }

# WORK/$1/top: the names in C:\s; WORK/$1/N: one line per path below the
# N-th of them, with each file's checksum.
snapshot_all() {
    local into=$work/$1 entry n=0
    rm -rf "$into"
    mkdir -p "$into"
    (cd "$samples" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | LC_ALL=C sort) >"$into/top"
    while IFS= read -r entry; do
        n=$((n + 1))
        (cd "$samples/$entry" && find . -printf '%P %y\n' | LC_ALL=C sort &&
            find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r cksum) >"$into/$n"
    done <"$into/top"
}
# Fails unless snapshot $2 has the names of snapshot $1 and every folder
# but the one named $3 (none, when it is empty) as it was there.
same_except() {
    local before=$work/$1 after=$work/$2 changed=${3:-} entry n=0
    cmp -s "$before/top" "$after/top" || fail "the names in C:\\s changed: $(diff "$before/top" "$after/top" | tr '\n' ' ')"
    while IFS= read -r entry; do
        n=$((n + 1))
        [ -n "$changed" ] && [ "$entry" = "$changed" ] && continue
        cmp -s "$before/$n" "$after/$n" || fail "C:\\s\\$entry changed"
    done <"$before/top"
}

# Runs the program with its arguments as they are; its status in $status, its
# output, without the CR of the line ends, in WORK/out and WORK/err, which
# must be UTF-8 and begin with no byte-order mark.
program() {
    (unset DISPLAY && wine 'C:\zw\zorvikware.exe' "$@") >"$work/out.raw" 2>"$work/err.raw"
    status=$?
    local stream
    for stream in out err; do
        iconv -f UTF-8 -t UTF-8 "$work/$stream.raw" >/dev/null 2>&1 || fail "std$stream is not UTF-8: $(od -c "$work/$stream.raw" | head -n 3)"
        [ "$(head -c 3 "$work/$stream.raw" | od -An -tx1 | tr -d ' ')" = efbbbf ] && fail "std$stream begins with a byte-order mark"
        tr -d '\r' <"$work/$stream.raw" >"$work/$stream"
    done
}

# A fresh prefix for code page $1 in locale $2, with the samples.
make_prefix() {
    local code_page=$1 locale_name=$2 acp folder
    use_locale "$locale_name"
    export WINEPREFIX=$work/cp$code_page/prefix HOME=$work/cp$code_page/home
    mkdir -p "$HOME"
    (unset DISPLAY && wine wineboot --init) >"$work/wineboot.log" 2>&1
    wineserver -w
    [ -d "$WINEPREFIX/drive_c/windows" ] || fail "no Wine prefix: $(cat "$work/wineboot.log")"
    # The prefix's server stays up between the runs of the table.
    prefix_running=1
    (unset DISPLAY && wineserver -p) || fail "wineserver does not start"
    acp=$(unset DISPLAY && wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP 2>/dev/null |
        tr -d '\r' | awk '$1 == "ACP" { print $3 }')
    [ "$acp" = "$code_page" ] || fail "Wine in $locale_name has the ANSI code page '$acp', not $code_page"
    mkdir -p "$WINEPREFIX/drive_c/zw" && cp "$exe" "$WINEPREFIX/drive_c/zw/zorvikware.exe" || fail "cannot copy $exe"
    samples=$WINEPREFIX/drive_c/s
    mkdir -p "$samples"
    cp -a "$work/sample" "$samples/arduino-0022" || fail "cannot copy the sample"
    for folder in "${names[@]}" "${decoys[@]}"; do
        mkdir -p "$samples/$folder" && cp -a "$work/sample" "$samples/$folder/arduino-0022" ||
            fail "cannot copy the sample into $folder"
    done
}

sh "$top/scripts/make-sample-arduino.sh" 0022 "$work/sample" >"$work/sample.log" 2>&1 ||
    fail "make-sample-arduino.sh failed: $(cat "$work/sample.log")"

# Every case of the table in the prefix of code page $1.
run_table() {
    local code_page=$1 name win shown
    for name in "${names[@]}"; do
        case_name="code page $code_page, $name"
        win="C:\\s\\$name\\arduino-0022"
        shown="C:/s/$name/arduino-0022/"
        snapshot_all before

        program /list "$win" /libraries none
        [ "$status" = 0 ] || fail "/list ended with $status"
        [ "$(tail -n 1 "$work/out")" = "156 would be written, 95 patched, 1 merged, 378 skipped" ] ||
            fail "/list counts: $(tail -n 1 "$work/out")"
        snapshot_all after
        same_except before after

        program /install "$win" /libraries none
        [ "$status" = 0 ] || fail "/install ended with $status"
        [ -s "$work/err" ] && fail "/install printed errors"
        [ "$(tail -n 1 "$work/out")" = "Installed into \"$shown\": 156 written, 95 patched, 1 merged, 378 skipped." ] ||
            fail "/install summary: $(tail -n 1 "$work/out")"
        cmp -s "$payload/zorvik.exe" "$samples/$name/arduino-0022/hardware/tools/avr/bin/zorvik.exe" ||
            fail "the tools are not in $name"
        cmp -s "$payload/0022/boards.txt" "$samples/$name/arduino-0022/hardware/zorvik/boards.txt" ||
            fail "the board list is not in $name"
        snapshot_all installed
        same_except before installed "$name"

        program /verify "$win" /libraries none
        [ "$status" = 0 ] || fail "/verify ended with $status"
        [ "$(tail -n 1 "$work/out")" = "Everything is in place in \"$shown\": 156 files, 95 classes and the board list." ] ||
            fail "/verify summary: $(tail -n 1 "$work/out")"
        snapshot_all verified
        same_except installed verified
        echo "names_wine: code page $code_page: $name"
    done

    # Refusals name the folder as spelt.
    case_name="code page $code_page, refusals"
    snapshot_all before
    program /list 'C:\s\Łukasz'
    [ "$status" = 1 ] && [ "$(cat "$work/err")" = '"C:/s/Łukasz/" is not an Arduino 0022 or 1.0-rc1 folder.' ] ||
        fail "a folder without Arduino: status $status"
    program /install 'C:\s\山田\none' /libraries none
    [ "$status" = 1 ] && [ "$(cat "$work/err")" = '"C:/s/山田/none/" does not exist.' ] ||
        fail "a missing folder: status $status"
    program /verify 'C:\s\😀\arduino-0022\arduino.exe'
    [ "$status" = 1 ] && [ "$(cat "$work/err")" = '"C:/s/😀/arduino-0022/arduino.exe/" is not a folder.' ] ||
        fail "a file: status $status"
    snapshot_all after
    same_except before after
    case_name=
}

# The program in a console window, as a command prompt starts it: what it
# writes there is the console's own text. Wine shows a console only with a
# display, so this runs on an X server of its own.
run_in_console() {
    local code_page=$1 gcc= c
    case_name="code page $code_page, console"
    end_prefix
    for c in i686-w64-mingw32-gcc-posix i686-w64-mingw32-gcc; do
        command -v "$c" >/dev/null && gcc=$c && break
    done
    [ -n "$gcc" ] || fail "no MinGW-w64 C compiler for the console host"
    [ -f "$work/console_host.exe" ] || "$gcc" -O2 -static -o "$work/console_host.exe" "$top/tests/windows/console_host.c" ||
        fail "cannot build the console host"
    cp "$work/console_host.exe" "$WINEPREFIX/drive_c/zw/" || fail "cannot copy the console host"
    cat >"$work/console.sh" <<'SCRIPT'
"$@" wine 'C:\zw\console_host.exe' "$command" 'C:\zw\screen.txt' </dev/null >/dev/null 2>&1
status=$?
wineserver -w
# The server's socket folder in the temporary folder, as wine_run.sh removes it.
folder=$(cat "$WINEPREFIX/wineserver" 2>/dev/null)
case $folder in wine-??????) rm -rf "${TMPDIR:-/tmp}/$folder" ;; esac
exit $status
SCRIPT
    rm -f "$WINEPREFIX/drive_c/zw/screen.txt"
    command='C:\zw\zorvikware.exe /verify "C:\s\Łukasz\arduino-0022" /libraries none' \
        sh "$top/tests/support/with_xvfb.sh" sh "$work/console.sh" "${locale_env[@]}"
    status=$?
    tr -d '\r' <"$WINEPREFIX/drive_c/zw/screen.txt" >"$work/screen" 2>/dev/null || : >"$work/screen"
    [ "$status" = 0 ] || fail "/verify in a console ended with $status: $(cat "$work/screen")"
    # The console wraps the line at its width, where a blank may end a row.
    [ "$(tr -d '\n ' <"$work/screen")" = 'Everythingisinplacein"C:/s/Łukasz/arduino-0022/":156files,95classesandtheboardlist.' ] ||
        fail "the console shows: $(cat "$work/screen")"
    case_name=
}

make_prefix 1252 en_US
run_table 1252
run_in_console 1252
make_prefix 932 ja_JP
run_table 932
run_in_console 932
echo "names_wine: every folder of the table in code pages 1252 and 932 passed"
