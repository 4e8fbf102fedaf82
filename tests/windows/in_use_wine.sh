#!/bin/bash
# Files that another program holds, under Wine: a helper of ours
# (hold_file.c) holds files of sample Arduino folders open as an editor or a
# scanner does, while the Windows program's unattended install runs from a
# batch file.
#   1. lib/keywords.txt and then lib/pde.jar, each held without delete
#      sharing for 1.5 s from the moment the install meets it: the install
#      waits and completes, and /verify finds everything in place.
#   2. lib/keywords.txt in one folder and lib/pde.jar in another, held so
#      for 20 s: each install fails with its step's message and the sentence
#      that the file is in use; every file is as it was or as the payload
#      has it, no new file of the install is left, and once the hold has
#      ended a second run mends the folder.
#   3. lib/pde.jar held with no sharing at all: the install refuses the
#      folder, saying that the file is in use, and writes nothing.
# Wine implements the sharing modes as Windows does: a file open without
# delete sharing cannot be replaced, renamed or deleted, and a file open at
# all cannot be replaced. Its Restart Manager is a stub that names no
# program, so the sentence names none here.
#
# usage: in_use_wine.sh EXE TOP WORK
#   EXE   a built 32-bit zorvikware.exe (run in a 32-bit Wine prefix)
#   TOP   the source tree
#   WORK  a folder of this test's own; emptied first, the Wine prefix lands in it
# Exits with 77 (skipped) when Wine, MinGW-w64 or EXE is missing.
set -u
exe=$1 top=$2 work=$3
payload=$top/payload_files

skip() {
    echo "in_use_wine: SKIPPED: $*" >&2
    exit 77
}
fail() {
    echo "in_use_wine: FAIL: $*" >&2
    exit 1
}

[ -f "$exe" ] || skip "no Windows program $exe (scripts/windows-build.sh builds it)"
for tool in wine wineserver; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
done
gcc=
for c in i686-w64-mingw32-gcc-posix i686-w64-mingw32-gcc; do
    command -v "$c" >/dev/null && gcc=$c && break
done
[ -n "$gcc" ] || skip "no MinGW-w64 C compiler for the helper"
for tool in unzip cmp cksum; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done

rm -rf "$work"
mkdir -p "$work" || fail "cannot make $work"
prefix=$work/prefix
ZW_WINE_ARCH=win32 sh "$top/tests/windows/wine_run.sh" "$prefix" --init || fail "no Wine prefix"
# One server for the helpers and the installs, which run side by side.
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all HOME="$prefix.home"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
cleanup() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    name=$(cat "$prefix/wineserver" 2>/dev/null)
    case $name in wine-??????) rm -rf "${TMPDIR:-/tmp}/$name" ;; esac
}
trap cleanup EXIT

lab=$prefix/drive_c/lab
mkdir -p "$lab" && cp "$exe" "$lab/zorvikware.exe" || fail "cannot copy $exe"
"$gcc" -O2 -static -o "$lab/hold_file.exe" "$top/tests/windows/hold_file.c" 2>"$work/gcc.log" ||
    fail "cannot build the helper: $(cat "$work/gcc.log")"
sh "$top/scripts/make-sample-arduino.sh" 0022 "$lab/sample" >"$work/sample.log" 2>&1 ||
    fail "make-sample-arduino.sh failed: $(cat "$work/sample.log")"
sentence='The file is in use by another program( \([^)]*, process [0-9]+\))?; close it and run the installer again\.'

# program RUN ARGS: the program with the arguments as one command line, from
# a batch file that the command prompt runs; what it printed lands in
# $work/RUN.out and $work/RUN.err without the CR of the line ends, its exit
# status in $work/RUN.status.
program() {
    printf '@echo off\r\nC:\\lab\\zorvikware.exe %s\r\necho status %%ERRORLEVEL%%\r\n' "$2" >"$lab/$1.bat"
    wine cmd /c "C:\\lab\\$1.bat" >"$work/$1.raw" 2>"$work/$1.err.raw"
    tr -d '\r' <"$work/$1.err.raw" >"$work/$1.err"
    tr -d '\r' <"$work/$1.raw" | grep -v '^status ' >"$work/$1.out"
    tr -d '\r' <"$work/$1.raw" | sed -n 's/^status //p' | tail -n 1 >"$work/$1.status"
}
status_of() { cat "$work/$1.status"; }

# hold RUN OPTIONS...: the helper in the background, writing into RUN.log;
# returns once it holds its files. Its exit status lands in $work/RUN.held.
hold() {
    local run=$1 waited=0
    shift
    rm -f "$lab/$run.log"
    (wine 'C:\lab\hold_file.exe' "$@" 2>"$work/$run.hold.err"; echo $? >"$work/$run.held") &
    until grep -q '^held' "$lab/$run.log" 2>/dev/null; do
        [ -f "$work/$run.held" ] && fail "$run: the helper ended with $(cat "$work/$run.held"): $(cat "$work/$run.hold.err")"
        [ "$waited" -ge 600 ] && fail "$run: the helper did not hold its files"
        sleep 0.1
        waited=$((waited + 1))
    done
}
# Waits for the helper of RUN to end; its exit status.
held_status() {
    local waited=0
    until [ -f "$work/$1.held" ]; do
        [ "$waited" -ge 1200 ] && fail "$1: the helper did not end"
        sleep 0.1
        waited=$((waited + 1))
    done
    cat "$work/$1.held"
}
sample() {
    rm -rf "$lab/$1"
    cp -r "$lab/sample" "$lab/$1"
}

# What the install writes where: "DESTINATION NAME" a line, from the dry run.
program list '/list "C:\lab\sample" /libraries none'
[ "$(status_of list)" = 0 ] || fail "--list ended with $(status_of list)"
sed -n 's/^would write   \(.*\) -> \(.*\)$/\2 \1/p' "$work/list.out" >"$work/destinations"
[ "$(wc -l <"$work/destinations")" = 156 ] || fail "--list names $(wc -l <"$work/destinations") files to write"

# Every file of the folder is as in the sample or as the payload has it (the
# class archive as in the sample: no class was committed), but for the
# originals the install kept, each as the sample's file that the record of
# installs names, and no new file of the install is left.
old_or_new() {
    local folder=$lab/$1 path name
    while IFS= read -r path; do
        path=${path#./}
        case $path in *.zw~*) fail "$1: the install left $path" ;; esac
        case $path in
            zorvikware-originals/record.txt) continue ;;
            zorvikware-originals/*)
                name=$(awk -F'\t' -v id="${path#zorvikware-originals/}" '$1 == "kept" && $2 == id { print $5 }' \
                    "$folder/zorvikware-originals/record.txt")
                [ -n "$name" ] && cmp -s "$folder/$path" "$lab/sample/$name" && continue
                fail "$1: $path is no original of the sample that the record names"
                ;;
        esac
        cmp -s "$folder/$path" "$lab/sample/$path" && continue
        name=$(awk -v p="$path" '$1 == p { print $2; exit }' "$work/destinations")
        [ -n "$name" ] && cmp -s "$folder/$path" "$payload/$name" && continue
        fail "$1: $path is neither as it was nor the payload's"
    done < <(cd "$folder" && find . -type f)
    unzip -tq "$folder/lib/pde.jar" >/dev/null || fail "$1: the archive does not test"
}

# ---------------------------------------------- 1. held for 1.5 s, then freed
sample short
hold short --after-meeting read-write 1.5 'C:\lab\short.log' 'C:\lab\short\lib\keywords.txt' 'C:\lab\short\lib\pde.jar'
program short '/install "C:\lab\short" /libraries none'
[ "$(status_of short)" = 0 ] || fail "1.5 s: the install ended with $(status_of short): $(cat "$work/short.err")"
[ -s "$work/short.err" ] && fail "1.5 s: the install printed errors: $(cat "$work/short.err")"
[ "$(held_status short)" = 0 ] || fail "1.5 s: the helper ended with $(held_status short): $(cat "$work/short.hold.err")"
tr -d '\r' <"$lab/short.log" >"$work/short.met"
grep -qx 'met C:\\lab\\short\\lib\\keywords.txt' "$work/short.met" &&
    grep -qx 'met C:\\lab\\short\\lib\\pde.jar' "$work/short.met" ||
    fail "1.5 s: the install did not meet both held files: $(cat "$work/short.met")"
program short-verify '/verify "C:\lab\short" /libraries none'
[ "$(status_of short-verify)" = 0 ] || fail "1.5 s: /verify ended with $(status_of short-verify): $(cat "$work/short-verify.out")"

# ------------------------------------- 2. held for 20 s: the install gives up
sample words
sample archive
hold words --after-meeting read-write 20 'C:\lab\words.log' 'C:\lab\words\lib\keywords.txt'
hold archive --after-meeting read-write 20 'C:\lab\archive.log' 'C:\lab\archive\lib\pde.jar'
program words '/install "C:\lab\words" /libraries none' &
words_run=$!
program archive '/install "C:\lab\archive" /libraries none' &
archive_run=$!

# -------------- 3. meanwhile, held with no sharing at all: no release is seen
sample locked
before=$(cd "$lab/locked" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 cksum)
hold locked none 10 'C:\lab\locked.log' 'C:\lab\locked\lib\pde.jar'
program locked '/install "C:\lab\locked" /libraries none'
[ "$(status_of locked)" = 1 ] || fail "no sharing: the install ended with $(status_of locked)"
grep -qxE "Unable to open file \"lib/pde.jar\" in \"C:/lab/locked/\" to recognise its Arduino release\. $sentence" \
    "$work/locked.err" || fail "no sharing: the refusal does not say that the archive is in use: $(cat "$work/locked.err")"
grep -q 'is not an Arduino' "$work/locked.err" && fail "no sharing: the refusal calls it no Arduino folder"
[ "$(cd "$lab/locked" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 cksum)" = "$before" ] ||
    fail "no sharing: the refused install changed the folder"
[ "$(held_status locked)" = 0 ] || fail "no sharing: the helper ended with $(held_status locked)"

wait "$words_run" "$archive_run"
[ "$(status_of words)" = 1 ] || fail "20 s, keyword list: the install ended with $(status_of words)"
[ "$(head -n 1 "$work/words.err")" = 'ERROR !!!' ] &&
    sed -n 2p "$work/words.err" | grep -qxE "Unable to write file \"lib/keywords.txt\"\. $sentence" ||
    fail "20 s, keyword list: not the step's message and the in-use sentence: $(cat "$work/words.err")"
grep -q 'lib/keywords.txt$' "$work/words.out" && fail "20 s, keyword list: a line says that it was written"
cmp -s "$lab/words/lib/keywords.txt" "$lab/sample/lib/keywords.txt" || fail "20 s: the keyword list changed"
old_or_new words
[ "$(status_of archive)" = 1 ] || fail "20 s, archive: the install ended with $(status_of archive)"
[ "$(head -n 1 "$work/archive.err")" = 'ERROR !!!' ] &&
    sed -n 2p "$work/archive.err" |
    grep -qxE "Unable to write changes to \"lib/pde.jar\", replacing object \"processing/app/Base\\\$1\.class\"\. $sentence" ||
    fail "20 s, archive: not the step's message and the in-use sentence: $(cat "$work/archive.err")"
cmp -s "$lab/archive/lib/pde.jar" "$lab/sample/lib/pde.jar" || fail "20 s: the archive changed"
old_or_new archive

# Once the holds have ended, a second run mends both folders.
for run in words archive; do
    [ "$(held_status $run)" = 0 ] || fail "20 s, $run: the helper ended with $(held_status $run)"
    program $run-again "/install \"C:\\lab\\$run\" /libraries none"
    [ "$(status_of $run-again)" = 0 ] || fail "20 s, $run: the second run ended with $(status_of $run-again): $(cat "$work/$run-again.err")"
    program $run-verify "/verify \"C:\\lab\\$run\" /libraries none"
    [ "$(status_of $run-verify)" = 0 ] || fail "20 s, $run: /verify after the second run: $(cat "$work/$run-verify.out")"
done
echo "in_use_wine: files held by another program under Wine passed"
