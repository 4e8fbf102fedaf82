#!/bin/bash
# Drives the installer as a user would, on a private X server (run it through
# tests/support/with_xvfb.sh): clicks at the buttons of the wizard's pages,
# keeps a screenshot of every page, and then checks every file, archive member
# and board line on disk, and that nothing was written anywhere else.
#
# usage: wizard_e2e.sh PROGRAM TOP WORK STORE USB MODE RELEASE
#   PROGRAM  the installer built for this test (its INF store is STORE, its
#            USB devices folder USB)
#   TOP      the source tree (payload_files/, scripts/make-sample-arduino.sh)
#   WORK     a folder of this test's own; emptied first, screenshots land in it
#   STORE    the system INF store the test build uses
#   USB      the folder of USB devices the test build looks at
#   MODE     skip (Skip Driver Install) or install (Next installs the driver)
#   RELEASE  the Arduino release of the sample folder (0022 or 1.0-rc1)
set -u

program=$1 top=$2 work=$3 store=$4 usb=$5 mode=$6 release=$7
payload=$top/payload_files
list=$payload/payload.list
shots=$work/shots
home=$work/home
tmp=$work/tmp
cwd=$work/cwd
# A documents folder that is not the usual name, so that it can only have
# come from the test user's user-dirs.dirs.
docs_name="Arduino Documents"
docs=$home/$docs_name
win=
prog_pid=

say() { echo "e2e($mode): $*"; }

fail() {
    echo "e2e($mode): FAIL: $*" >&2
    if [ -n "$win" ]; then
        import -window "$win" "$shots/failure.png" 2>/dev/null &&
            echo "e2e($mode): window at the failure: $shots/failure.png" >&2
    fi
    [ -s "$work/program.log" ] && sed 's/^/program: /' "$work/program.log" >&2
    exit 1
}

cleanup() {
    [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
. "$top/tests/e2e/e2e_lib.sh"

case $mode in skip | install) ;; *) fail "unknown mode $mode" ;; esac
[ -x "$program" ] || fail "no program $program"
[ -f "$list" ] || fail "no payload list $list"
# Before the payload is filled in there is nothing to install; say so loudly
# and let ctest count the run as skipped (77), not passed.
if [ ! -s "$list" ]; then
    echo "e2e($mode): SKIPPED: $list is empty" >&2
    exit 77
fi
# Installing the driver takes the rights of root; without them the driver
# page offers only Skip Driver Install.
if [ "$(id -u)" -eq 0 ]; then admin=1; else admin=0; fi
if [ "$mode" = install ] && [ "$admin" = 0 ]; then
    echo "e2e($mode): SKIPPED: installing the driver needs root" >&2
    exit 77
fi
for tool in xdotool import convert zip unzip cksum cmp; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done

# ---------------------------------------------------------------- the scene

rm -rf "$work"
mkdir -p "$shots" "$home/.config" "$tmp" "$cwd" || fail "cannot make $work"
rm -rf "$store" && mkdir -p "$store" || fail "cannot empty the store $store"
printf 'XDG_DOCUMENTS_DIR="$HOME/%s"\n' "$docs_name" >"$home/.config/user-dirs.dirs"

# In the install run a board with a CDC-ACM interface is attached and served
# by the kernel's driver, so that Update Driver has a device to update.
rm -rf "$usb" && mkdir -p "$usb" || fail "cannot empty the USB devices folder $usb"
if [ "$mode" = install ]; then
    mkdir -p "$usb/1-1" "$usb/1-1:1.0" "$usb/drivers/cdc_acm"
    printf '16c0\n' >"$usb/1-1/idVendor"
    printf '0483\n' >"$usb/1-1/idProduct"
    printf '0100\n' >"$usb/1-1/bcdDevice"
    printf '02\n' >"$usb/1-1:1.0/bInterfaceClass"
    printf '02\n' >"$usb/1-1:1.0/bInterfaceSubClass"
    printf '01\n' >"$usb/1-1:1.0/bInterfaceProtocol"
    ln -s ../drivers/cdc_acm "$usb/1-1:1.0/driver"
fi

sh "$top/scripts/make-sample-arduino.sh" "$release" "$docs" >"$work/sample.log" 2>&1 ||
    fail "make-sample-arduino.sh failed: $(cat "$work/sample.log")"
[ -f "$docs/lib/pde.jar" ] || fail "the sample folder has no lib/pde.jar"
make_older_install "$docs" "$release" "$list" "$work"
old_boards=
if [ "$mode" = install ]; then
    old_boards=$work/boards-before.txt
    write_older_board_list "$docs" "$old_boards"
fi


snapshot "$home" >"$work/home-before.txt"
# The shipped store must stay as it was: the test build uses its own.
real_store=/var/lib/zorvikware
real_store_before=$(ls -laR "$real_store" 2>&1)
# The optional libraries in the order the library page lists them.
list_libraries "$list" >"$work/libraries.txt"
[ "$(wc -l <"$work/libraries.txt")" -ge 4 ] || fail "fewer than four optional libraries in the payload"
# Two libraries to tick, by their line in the list.
tick_lines="2 4"
ticked=
for line in $tick_lines; do
    ticked="$ticked|$(sed -n "${line}p" "$work/libraries.txt")"
done
say "ticking libraries${ticked//|/ }"

# ------------------------------------------------------------- the X server

# with_xvfb.sh gives this run an X server of its own.
display=${DISPLAY:-}
[ -n "$display" ] || fail "no X server (run it through with_xvfb.sh)"

# Nothing of the caller's environment reaches the program: only the test
# user's home, its user-dirs.dirs and its temporary folder (and, in a
# sanitizer build, the sanitizers' own settings).
(cd "$cwd" && exec env -i PATH=/usr/bin:/bin DISPLAY="$display" HOME="$home" \
    XDG_CONFIG_HOME="$home/.config" TMPDIR="$tmp" \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
    ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} "$program") >"$work/program.log" 2>&1 &
prog_pid=$!

find_window 20

# ----------------------------------------------------------------- the run

wait_for "welcome page" 20 "is_dark $middle_label && is_dark $right_label && is_clear $back_label"
shot welcome
remember_title

click 305 336
next_page "driver page" 10
shot driver-page
# Once the check has looked at the store, Skip Driver Install appears and
# Back and Cancel become active; Next too for root, who may install drivers.
if [ "$admin" = 1 ]; then next_state=is_dark; else next_state=is_clear; fi
wait_for "driver check result" 30 \
    "is_dark $skip_label && $next_state $middle_label && is_dark $back_label && is_dark $right_label"
shot "driver-$([ "$admin" = 1 ] && echo install || echo administrator)-state"
[ -z "$(ls -A "$store")" ] || fail "the driver check wrote into the store"

if [ "$mode" = skip ]; then
    click 395 273
else
    click 305 336
fi
next_page "folder page" 10
# The sample folder is the documents folder, so Next is active at once.
wait_for "active folder Next" 5 "is_dark $middle_label && is_dark $back_label && is_dark $right_label"
shot folder-page

# Back on the driver page, the check runs again without a second scan.
click 205 336
next_page "driver page again" 10
if [ "$mode" = skip ]; then
    wait_for "install state again" 10 \
        "is_dark $skip_label && is_clear $update_label && $next_state $middle_label && is_dark $back_label"
    shot "driver-$([ "$admin" = 1 ] && echo install || echo administrator)-state-again"
    click 395 273
else
    [ "$(find "$store" -mindepth 1 | wc -l)" -eq 1 ] || fail "the store does not hold one INF after Next"
    # Installed: Update Driver shown and, for root, active; no Skip.
    wait_for "installed state" 10 \
        "is_clear $skip_label && is_dark $update_label && is_dark $middle_label && is_dark $back_label"
    shot driver-installed-state
    status_before=$(signature $status_area)
    click 90 273
    wait_for "update result" 10 "[ \"\$(signature $status_area)\" != \"$status_before\" ]"
    shot driver-updated
    click 305 336
fi
next_page "folder page again" 10
wait_for "active folder Next again" 5 "is_dark $middle_label"
shot folder-page-again

click 305 336
next_page "library page" 10
shot library-page
for line in $tick_lines; do
    # The check box of a line: 16-pixel lines from y 102, box from x 20.
    y=$((109 + 16 * (line - 1)))
    box="22 $((y - 4)) 9 9"
    before=$(signature $box)
    click 26 "$y"
    wait_for "tick on library line $line" 5 "[ \"\$(signature $box)\" != \"$before\" ]"
done
shot library-ticked

click 305 336
next_page "install page" 10
shot install-page

click 305 336
# The run takes one timeout per entry; the final page must follow within 60 s.
wait_for "install run to start" 10 "! is_dark $right_label || title_changed"
shot install-running
# A failed run stays on the install page and gives Cancel back.
final_or_failure() {
    title_changed && return 0
    if [ "$title_last" = "$title_before" ] && is_dark $right_label; then
        shot install-failed
        fail "the install run stopped on the install page"
    fi
    return 1
}
wait_for "final page" 60 final_or_failure
grab
shot final-page
is_clear $back_label || fail "final page Back is not greyed"
is_clear $middle_label || fail "final page Next is not greyed"
is_dark $right_label || fail "final page Done is not active"

click 435 336
wait_for_done
say "ended with status 0; checking the disk"

# ------------------------------------------------------------ the disk

errors=0
problem() { echo "e2e($mode): $*" >&2; errors=$((errors + 1)); }
check_installed "$docs" "$release" "$ticked" "$top" "$work" "$old_boards"

# The driver INF: a copy in a private temporary folder, and in the store
# only after Next installed it.
infs=$(awk -F'\t' '$1 == "inf" { print $2 }' "$work/expected.txt")
[ -n "$infs" ] || problem "the payload has no driver INF"
snapshot "$tmp" >"$work/tmp-after.txt"
temp_dirs=$(find "$tmp" -mindepth 1 -maxdepth 1)
if [ "$(printf '%s\n' "$temp_dirs" | grep -c .)" -ne 1 ] || [ ! -d "$temp_dirs" ]; then
    problem "the temporary folder holds $(printf '%s' "$temp_dirs" | tr '\n' ' ') instead of one private folder"
else
    [ "$(stat -c %a "$temp_dirs")" = 700 ] || problem "the private temporary folder is not 700"
    for inf in $infs; do
        cmp -s "$payload/$inf" "$temp_dirs/$inf" || problem "no exact copy of $inf in $temp_dirs"
    done
    extra=$(cd "$temp_dirs" && find . -mindepth 1 | sed 's|^\./||' | grep -vxF "$infs")
    [ -n "$extra" ] && problem "the temporary folder holds more than the INF copies: $extra"
fi

stored=$(find "$store" -mindepth 1 -printf '%P\n')
if [ "$mode" = skip ]; then
    [ -z "$stored" ] || problem "the store holds $stored after Skip Driver Install"
else
    # One copy of each INF under a name of its own, oemN.inf, and nothing else.
    for inf in $infs; do
        copies=0
        while IFS= read -r name; do
            [ -f "$store/$name" ] && cmp -s "$store/$name" "$payload/$inf" && copies=$((copies + 1))
        done <<<"$stored"
        [ "$copies" -eq 1 ] || problem "the store holds $copies copies of $inf"
    done
    while IFS= read -r name; do
        [[ $name =~ ^oem[0-9]+\.inf$ ]] || problem "store name $name is not oemN.inf"
    done <<<"$stored"
    [ "$(grep -c . <<<"$stored")" -eq "$(grep -c . <<<"$infs")" ] ||
        problem "the store holds $(tr '\n' ' ' <<<"$stored")"
fi

# Nothing written elsewhere: every change below the test home lies in the
# Arduino folder, at a destination or a folder on the way to one.
snapshot "$home" >"$work/home-after.txt"
{
    awk -F'\t' '$1 == "file" || $1 == "boards" { print $3 }' "$work/expected.txt"
    echo lib/pde.jar
} | awk '{ print; p = $0; while (sub(/\/[^\/]*$/, "", p)) print p }' | LC_ALL=C sort -u >"$work/allowed.txt"
LC_ALL=C diff "$work/home-before.txt" "$work/home-after.txt" | sed -n 's/^[<>] //p' | cut -f1 |
    LC_ALL=C sort -u >"$work/home-changes.txt"
# The toolkit itself (not the installer) keeps an empty preferences file of
# its own options in the home folder; allowed only while it holds no setting.
fltk_prefs=.fltk/fltk.org/fltk.prefs
if [ -f "$home/$fltk_prefs" ] && [ -n "$(grep -v -e '^;' -e '^\[' -e '^$' "$home/$fltk_prefs")" ]; then
    problem "the toolkit preferences hold settings: $(cat "$home/$fltk_prefs")"
fi
# The install keeps the originals of what it replaces, checked apart.
check_originals "$docs" "$work/home-before.txt" "$docs_name/"
while IFS= read -r path; do
    case $path in .fltk | .fltk/fltk.org | "$fltk_prefs" | "$docs_name/zorvikware-originals"*) continue ;; esac
    rel=${path#"$docs_name/"}
    if [ "$rel" = "$path" ] || ! grep -qxF -- "$rel" "$work/allowed.txt"; then
        problem "unexpected change in the test home: $path"
    fi
done <"$work/home-changes.txt"
LC_ALL=C comm -23 <(cut -f1 "$work/home-before.txt") <(cut -f1 "$work/home-after.txt") >"$work/home-removed.txt"
while IFS= read -r path; do
    rel=${path#"$docs_name/"}
    awk -F'\t' -v d="$rel" '$1 == "remove" && $3 == d { found = 1 } END { exit !found }' "$work/expected.txt" ||
        problem "removed from the test home: $path"
done <"$work/home-removed.txt"
[ -z "$(find "$cwd" -mindepth 1)" ] || problem "the program wrote into its working folder"
[ "$(ls -laR "$real_store" 2>&1)" = "$real_store_before" ] || problem "$real_store changed"

[ "$errors" -eq 0 ] || fail "$errors problems on disk"
say "all pages passed, $(wc -l <"$work/files.txt") files, $(wc -l <"$work/members.txt") archive members and the board list as expected"
