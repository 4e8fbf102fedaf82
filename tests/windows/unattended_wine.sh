#!/bin/sh
# The Windows program's unattended install under Wine, run by the command
# prompt from a batch file as a lab's set-up script would run it: --list and
# --install (written the Windows way, with "/") into a sample Arduino folder
# on the Wine drive, every file on disk checked against the payload, the
# installed tools run, the driver install, the help of /?, the exit statuses
# of refused command lines, the restore and its preview with their log, and
# 1618 while another run holds the folder's lock. Then the same program started in a
# console window of its own (on a private X server), where it must join that
# console to print.
#
# usage: unattended_wine.sh EXE TOP WORK
#   EXE   a built 32-bit zorvikware.exe (run in a 32-bit Wine prefix)
#   TOP   the source tree (payload_files/, scripts/, tests/windows/wine_run.sh)
#   WORK  a folder of this test's own; emptied first, the Wine prefix lands in it
# Exits with 77 (skipped) when Wine or EXE is missing.
set -u
exe=$1 top=$2 work=$3
payload=$top/payload_files

script=unattended_wine
. "$top/tests/windows/wine_checks.sh"
need_program_wine_and zip unzip cmp cksum Xvfb xdotool

rm -rf "$work"
mkdir -p "$work" || fail "cannot make $work"
prefix=$work/prefix
wine_run() { ZW_WINE_ARCH=win32 sh "$top/tests/windows/wine_run.sh" "$prefix" "$@"; }
wine_run --init || fail "no Wine prefix"
# Windows 7, whatever this Wine's default: the driver goes into the INF store.
wine_run --version win7 || fail "Wine does not report Windows 7"
drive=$prefix/drive_c
mkdir -p "$drive/lab" && cp "$exe" "$drive/lab/zorvikware.exe" || fail "cannot copy $exe"
# A folder name with a space, as "Program Files" has.
folder="$drive/lab/arduino 0022"
win_folder='C:\lab\arduino 0022'
sh "$top/scripts/make-sample-arduino.sh" 0022 "$folder" >"$work/sample.log" 2>&1 ||
    fail "make-sample-arduino.sh failed: $(cat "$work/sample.log")"

# Runs the program with the arguments given as one command line, from a batch
# file that the command prompt runs; its output lands in $work/out and
# $work/err without the CR of the line ends, its exit status in $status.
program() {
    printf '@echo off\r\nC:\\lab\\zorvikware.exe %s\r\necho status %%ERRORLEVEL%%\r\n' "$1" >"$drive/lab/run.bat"
    wine_run cmd /c 'C:\lab\run.bat' >"$work/out.raw" 2>"$work/err.raw"
    tr -d '\r' <"$work/out.raw" >"$work/out.all"
    tr -d '\r' <"$work/err.raw" >"$work/err"
    status=$(sed -n 's/^status //p' "$work/out.all" | tail -n 1)
    grep -v '^status ' "$work/out.all" >"$work/out"
    [ -n "$status" ] || fail "no exit status from: $1"
}

snapshot() {
    (cd "$1" && find . -printf '%P %y\n' | LC_ALL=C sort && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r cksum)
}
pristine=$(snapshot "$folder")

# ------------------------------------------------------------------- --list
before=$(snapshot "$folder")
program "/list \"$win_folder\""
[ "$status" = 0 ] || fail "--list ended with $status"
[ "$(tail -n 1 "$work/out")" = "369 would be written, 95 patched, 1 merged, 165 skipped" ] ||
    fail "--list counts: $(tail -n 1 "$work/out")"
program "/list \"$win_folder\" /libraries none"
[ "$status" = 0 ] || fail "--list with no libraries ended with $status"
[ "$(tail -n 1 "$work/out")" = "156 would be written, 95 patched, 1 merged, 378 skipped" ] ||
    fail "--list counts with no libraries: $(tail -n 1 "$work/out")"
cp "$work/out" "$work/list.txt"
[ "$(snapshot "$folder")" = "$before" ] || fail "--list changed the folder"

# ---------------------------------------------------------------- --install
program "/install \"$win_folder\" /libraries none"
[ "$status" = 0 ] || fail "--install ended with $status"
[ -s "$work/err" ] && fail "--install printed errors"
[ "$(tail -n 1 "$work/out")" = 'Installed into "C:/lab/arduino 0022/": 156 written, 95 patched, 1 merged, 378 skipped.' ] ||
    fail "--install summary: $(tail -n 1 "$work/out")"
# Every file the list names is on disk with the payload's bytes, every class in
# the archive, and the board list in its place.
written=0
patched=0
jar=$folder/lib/pde.jar
while IFS= read -r line; do
    case $line in
        "would write   "*)
            rest=${line#"would write   "}
            name=${rest%% -> *}
            dest=${rest#* -> }
            cmp -s "$payload/$name" "$folder/$dest" || fail "$dest is not $name"
            written=$((written + 1))
            ;;
        "would patch   "*)
            rest=${line#"would patch   "}
            name=${rest%% -> *}
            member=${rest#* -> }
            member=${member% in lib/pde.jar}
            unzip -p "$jar" "$member" | cmp -s - "$payload/$name" || fail "member $member is not $name"
            patched=$((patched + 1))
            ;;
    esac
done <"$work/list.txt"
[ "$written" = 156 ] && [ "$patched" = 95 ] || fail "checked $written files and $patched members"
unzip -tq "$jar" >/dev/null || fail "the archive does not test"
cmp -s "$payload/0022/boards.txt" "$folder/hardware/zorvik/boards.txt" || fail "the board list is not the payload's"

# ----------------------------------------------------------------- /verify
before=$(snapshot "$folder")
program "/Verify \"$win_folder\" /libraries none"
[ "$status" = 0 ] || fail "/verify after the install ended with $status"
[ "$(tail -n 1 "$work/out")" = 'Everything is in place in "C:/lab/arduino 0022/": 156 files, 95 classes and the board list.' ] ||
    fail "/verify summary: $(tail -n 1 "$work/out")"
[ "$(snapshot "$folder")" = "$before" ] || fail "/verify changed the folder"
printf 'changed\r\n' >"$folder/lib/keywords.txt"
program "/verify \"$win_folder\" /libraries none"
[ "$status" = 1 ] || fail "/verify of a changed file ended with $status"
[ "$(head -n 1 "$work/out")" = "different  lib/keywords.txt" ] || fail "/verify names: $(head -n 1 "$work/out")"
cp "$payload/0022/keywords.txt" "$folder/lib/keywords.txt"

# The installed tools, 32-bit programs, run here: each explains its use when
# given an option it does not know, with exit status 2.
tools="zorvik zorvik_post_compile zorvik_reboot zorvik_restart zorvik_gateway mkdiskimg"
{
    printf '@echo off\r\ncd /d "%s\\hardware\\tools\\avr\\bin"\r\n' "$win_folder"
    for tool in $tools; do
        printf '%s.exe -?\r\necho status %s %%ERRORLEVEL%%\r\n' "$tool" "$tool"
    done
} >"$drive/lab/tools.bat"
wine_run cmd /c 'C:\lab\tools.bat' >"$work/out.raw" 2>"$work/err.raw"
tr -d '\r' <"$work/out.raw" >"$work/out"
tr -d '\r' <"$work/err.raw" >"$work/err"
for tool in $tools; do
    grep -qx "status $tool 2" "$work/out" || fail "the installed $tool.exe did not end with status 2"
    grep -q "^usage: $tool " "$work/out" "$work/err" || fail "the installed $tool.exe printed no usage"
done

# The driver, as Next on the driver page installs it (Wine's user is an
# administrator); quiet, so nothing but the exit status.
program "/install \"$win_folder\" /libraries none /driver install /quiet"
[ "$status" = 0 ] || fail "--install with the driver ended with $status"
[ -s "$work/out" ] || [ -s "$work/err" ] && fail "--quiet printed something"
cmp -s "$payload/cdc_acm_class.inf" "$drive/windows/inf/cdc_acm_class.inf" ||
    fail "the driver INF is not in the system's INF folder"

# From Windows 10 on the system's own driver serves the boards: the driver
# step says so and succeeds, and writes neither into the INF store nor an
# INF copy.
wine_run --version win10 || fail "Wine does not report Windows 10"
find "$drive/users" -name cdc_acm_class.inf -type f -delete
store_before=$(snapshot "$drive/windows/inf")
program "/install \"$win_folder\" /libraries none /driver install"
[ "$status" = 0 ] || fail "--driver install on Windows 10 ended with $status"
[ "$(head -n 3 "$work/out")" = "The USB Serial driver comes with Windows.

From Windows 10 on, Windows sets it up by itself when a Zorvik board is plugged in, so there is nothing to install." ] ||
    fail "--driver install on Windows 10 did not say that the system's driver serves the boards"
[ -s "$work/err" ] && fail "--driver install on Windows 10 printed errors"
[ "$(snapshot "$drive/windows/inf")" = "$store_before" ] || fail "--driver install on Windows 10 changed the INF store"
[ -z "$(find "$drive/users" -name cdc_acm_class.inf)" ] || fail "--driver install on Windows 10 wrote an INF copy"

# --------------------------------------------------------------------- /?
# The help tells how a command prompt waits for the program, which is a
# window program that cmd does not wait for by itself.
program "/?"
[ "$status" = 0 ] || fail "/? ended with $status"
grep -q '^Usage: zorvikware --install FOLDER' "$work/out" || fail "/? printed no usage"
tr '\n' ' ' <"$work/out" | tr -s ' ' | grep -qF 'At a command prompt, start /wait zorvikware.exe /install FOLDER ... waits for the installer and sets %ERRORLEVEL% to its exit status; a batch file waits for it by itself.' ||
    fail "/? does not tell how a command prompt waits for the program"
awk 'length > 79 { bad = 1 } END { exit bad }' "$work/out" || fail "the help has lines longer than 79 columns"

# ---------------------------------------------------------------- refusals
before=$(snapshot "$folder")
program "/install"
[ "$status" = 2 ] || fail "/install without a folder ended with $status"
grep -qx 'zorvikware: "/install" needs a value.' "$work/err" || fail "/install without a folder: wrong message"
program "/install \"$win_folder\" /libraries NoSuchLibrary"
[ "$status" = 2 ] || fail "an unknown library ended with $status"
grep -q '^zorvikware: There is no library "NoSuchLibrary". The libraries are: ' "$work/err" ||
    fail "an unknown library: wrong message"
program '/install C:\windows'
[ "$status" = 1 ] || fail "a folder without Arduino ended with $status"
grep -qx '"C:/windows/" is not an Arduino 0022 or 1.0-rc1 folder.' "$work/err" ||
    fail "a folder without Arduino: wrong message"
[ "$(snapshot "$folder")" = "$before" ] || fail "a refused command line changed the folder"

gcc=
for c in i686-w64-mingw32-gcc-posix i686-w64-mingw32-gcc; do
    command -v "$c" >/dev/null && gcc=$c && break
done
[ -n "$gcc" ] || fail "no MinGW-w64 C compiler for the console host"

# ------------------------------------------------ /restore and the statuses
# While another run holds the folder's lock (its zorvikware.lock, opened
# without sharing), /install and /restore end with 1618 in %ERRORLEVEL% and
# write nothing.
"$gcc" -O2 -static -o "$drive/lab/lock_holder.exe" "$top/tests/windows/lock_holder.c" ||
    fail "cannot build the lock holder"
installed=$(snapshot "$folder")
rm -f "$drive/lab/held" "$drive/lab/release"
{
    printf '@echo off\r\n'
    printf 'start "" /b C:\\lab\\lock_holder.exe "%s\\zorvikware.lock" C:\\lab\\held C:\\lab\\release\r\n' "$win_folder"
    printf ':wait\r\nif not exist C:\\lab\\held goto wait\r\n'
    printf 'C:\\lab\\zorvikware.exe /install "%s" /libraries none\r\necho status install %%ERRORLEVEL%%\r\n' "$win_folder"
    printf 'C:\\lab\\zorvikware.exe /restore "%s"\r\necho status restore %%ERRORLEVEL%%\r\n' "$win_folder"
    printf 'echo done> C:\\lab\\release\r\n'
} >"$drive/lab/busy.bat"
wine_run cmd /c 'C:\lab\busy.bat' >"$work/out.raw" 2>"$work/err.raw"
tr -d '\r' <"$work/out.raw" >"$work/out"
tr -d '\r' <"$work/err.raw" >"$work/err"
grep -qx "status install 1618" "$work/out" || fail "/install beside a run that holds the lock: $(grep status "$work/out")"
grep -qx "status restore 1618" "$work/out" || fail "/restore beside a run that holds the lock: $(grep status "$work/out")"
[ "$(grep -c '^Another run of the installer is working in "C:/lab/arduino 0022/" now, so this one wrote nothing there.' "$work/err")" = 2 ] ||
    fail "no refusal of a second run"
[ "$(snapshot "$folder")" = "$installed" ] || fail "a refused run changed the folder"

# The preview writes nothing; the restore gives the folder back as it was
# before the first install; /verify then finds no install (1); the log has
# every line of both runs with its time.
program "/restore \"$win_folder\" /preview /log C:\\lab\\lab.log"
[ "$status" = 0 ] || fail "/restore /preview ended with $status"
[ "$(snapshot "$folder")" = "$installed" ] || fail "/restore /preview changed the folder"
grep -q '^would restore  lib/keywords.txt$' "$work/out" || fail "/restore /preview: $(head -n 3 "$work/out")"
cp "$work/out" "$work/preview.txt"
program "/restore \"$win_folder\" /log C:\\lab\\lab.log"
[ "$status" = 0 ] || fail "/restore ended with $status: $(cat "$work/err")"
tail -n 1 "$work/out" | grep -q '^Restored "C:/lab/arduino 0022/" as it was before the first install: ' ||
    fail "/restore summary: $(tail -n 1 "$work/out")"
[ "$(snapshot "$folder")" = "$pristine" ] || fail "the restored folder is not as it was before the first install"
cp "$work/out" "$work/restore.txt"
program "/verify \"$win_folder\""
[ "$status" = 1 ] || fail "/verify after the restore ended with $status"
[ "$(cat "$work/out")" = '"C:/lab/arduino 0022/" holds no install of this installer.' ] ||
    fail "/verify after the restore: $(cat "$work/out")"
tr -d '\r' <"$drive/lab/lab.log" >"$work/lab.log"
grep -qvE '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{2}:[0-9]{2}  ' "$work/lab.log" &&
    fail "a line of the log has no time in front"
sed -E 's/^[^ ]+ [^ ]+ [^ ]+  //' "$work/lab.log" >"$work/lab.txt"
{
    printf 'zorvikware 0.99: /restore "%s" /preview /log C:\\lab\\lab.log\n' "$win_folder"
    cat "$work/preview.txt"
    printf 'exit status 0\nzorvikware 0.99: /restore "%s" /log C:\\lab\\lab.log\n' "$win_folder"
    cat "$work/restore.txt"
    printf 'exit status 0\n'
} | cmp -s - "$work/lab.txt" || fail "the log is not the runs' lines: $(head -n 3 "$work/lab.txt")"

# ------------------------------------------------------ in a console window
# Started from a console, the program has no standard handles of its own:
# it joins its parent's console. Wine shows a console window only with a
# display, so this part runs on an X server of its own.
"$gcc" -O2 -static -o "$drive/lab/console_host.exe" "$top/tests/windows/console_host.c" ||
    fail "cannot build the console host"
cat >"$work/console.sh" <<'SCRIPT'
prefix=$1 command=$2 screen=$3
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all HOME="$prefix.home"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine 'C:\lab\console_host.exe' "$command" "$screen" </dev/null >/dev/null 2>&1
status=$?
wineserver -w
# The server's socket folder in the temporary folder, as wine_run.sh removes it.
name=$(cat "$prefix/wineserver" 2>/dev/null)
case $name in wine-??????) rm -rf "${TMPDIR:-/tmp}/$name" ;; esac
exit $status
SCRIPT
in_console() {
    rm -f "$drive/lab/screen.txt"
    sh "$top/tests/support/with_xvfb.sh" sh "$work/console.sh" "$prefix" "C:\\lab\\zorvikware.exe $1" \
        'C:\lab\screen.txt'
    status=$?
    tr -d '\r' <"$drive/lab/screen.txt" >"$work/screen" 2>/dev/null || : >"$work/screen"
}
in_console "/install \"$win_folder\" /libraries none"
[ "$status" = 0 ] || fail "--install in a console ended with $status: $(cat "$work/screen")"
# The progress line redrew in place: one row for all 630 entries.
[ "$(grep -c '^Installing ' "$work/screen")" = 1 ] || fail "progress in the console: $(cat "$work/screen")"
grep -qx 'Installing 630/630: boards.txt' "$work/screen" || fail "progress in the console: $(cat "$work/screen")"
grep -q '^Installed into "C:/lab/arduino 0022/": 156 written' "$work/screen" ||
    fail "no summary in the console: $(cat "$work/screen")"
in_console '/install C:\windows'
[ "$status" = 1 ] || fail "a folder without Arduino in a console ended with $status"
grep -qx '"C:/windows/" is not an Arduino 0022 or 1.0-rc1 folder.' "$work/screen" ||
    fail "no message in the console: $(cat "$work/screen")"
echo "unattended_wine: the unattended install under Wine passed"
