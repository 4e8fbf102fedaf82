#!/bin/bash
# Drives the installer as a user would, on a private X server: clicks at the
# buttons of the wizard's pages, keeps a screenshot of every page, and then
# checks every file, archive member and board line on disk, and that nothing
# was written anywhere else.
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
xvfb_pid=
shot_number=0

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
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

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
for tool in Xvfb xdotool import convert zip unzip cksum cmp; do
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
# The sample's archive already holds the payload's classes. Make it an older
# install: most classes stale, some missing, so that the patch must replace
# and add. The two classes that recognition checks stay as they are.
stale=$work/stale
n=0
while IFS= read -r name; do
    case $name in "$release"/WINDOWS/*.class) ;; *) continue ;; esac
    member=${name#"$release/WINDOWS/"}
    case $member in processing/app/Base.class | processing/app/Editor.class) continue ;; esac
    n=$((n + 1))
    if [ $((n % 5)) -eq 0 ]; then
        zip -q -d "$docs/lib/pde.jar" "$member" || fail "cannot remove $member from the sample archive"
    elif [ $((n % 2)) -eq 0 ]; then
        mkdir -p "$stale/$(dirname "$member")"
        printf 'stale class of an earlier install: %s\n' "$member" >"$stale/$member"
        (cd "$stale" && zip -q "$docs/lib/pde.jar" "$member") || fail "cannot make $member stale"
    fi
done <"$list"
[ "$n" -gt 10 ] || fail "only $n replacement classes for release $release in the payload"
cp "$docs/lib/pde.jar" "$work/pde-before.jar"

# A board list of an earlier install beside another maker's boards: the merge
# must keep the other lines (and their CR LF ends) and drop the old Zorvik ones.
old_boards=$work/boards-before.txt
if [ "$mode" = install ]; then
    printf '%s\n' "# boards of another maker" "other.name=Other Board" \
        "zorvik_old.name=Old Zorvik" "#zorvik_old.upload.tool=gone" "" \
        " zorvik_indented.name=stays" >"$old_boards"
    printf 'other.build.mcu=atmega\r\nZorvik_case.name=stays\r\nzorvik_crlf.name=gone\r\n' >>"$old_boards"
    mkdir -p "$docs/hardware/zorvik"
    cp "$old_boards" "$docs/hardware/zorvik/boards.txt"
fi

# One line per path below a folder: path, type, mode, and for files the
# checksum and size, so that a comparison shows every change.
snapshot() {
    (
        cd "$1" || exit 1
        find . -mindepth 1 -printf '%P\t%y\t%m\n'
        find . -type f -print0 | xargs -0 -r cksum
    ) | awk -F'\t' '
        NF == 3 { kind[$1] = $2 "\t" $3; next }
        {
            split($0, f, " ")
            path = substr($0, length(f[1]) + length(f[2]) + 3)
            sub(/^\.\//, "", path)
            sum[path] = f[1] " " f[2]
        }
        END { for (p in kind) print p "\t" kind[p] "\t" sum[p] }' | LC_ALL=C sort
}

snapshot "$home" >"$work/home-before.txt"
# The shipped store must stay as it was: the test build uses its own.
real_store=/var/lib/zorvikware
real_store_before=$(ls -laR "$real_store" 2>&1)
snapshot "$tmp" >"$work/tmp-before.txt"

# The optional libraries in the order the library page lists them.
awk '/^libraries\/[^\/]+\// { n = $0; sub(/^libraries\//, "", n); sub(/\/.*/, "", n);
                              if (!(n in seen)) { seen[n] = 1; print n } }' "$list" >"$work/libraries.txt"
[ "$(wc -l <"$work/libraries.txt")" -ge 4 ] || fail "fewer than four optional libraries in the payload"
# Two libraries to tick, by their line in the list.
tick_lines="2 4"
ticked=
for line in $tick_lines; do
    ticked="$ticked|$(sed -n "${line}p" "$work/libraries.txt")"
done
say "ticking libraries${ticked//|/ }"

# ------------------------------------------------------------- the X server

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
display=:$(head -n 1 "$work/display")
[ "$display" != : ] || fail "Xvfb gave no display number"
export DISPLAY=$display
# The display number can be written a moment before the server takes
# clients; wait until it answers.
for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(cat "$work/xvfb.log")"
    sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb on $display takes no clients: $(cat "$work/xvfb.log")"

# Nothing of the caller's environment reaches the program: only the test
# user's home, its user-dirs.dirs and its temporary folder (and, in a
# sanitizer build, the sanitizers' own settings).
(cd "$cwd" && exec env -i PATH=/usr/bin:/bin DISPLAY="$display" HOME="$home" \
    XDG_CONFIG_HOME="$home/.config" TMPDIR="$tmp" \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
    ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} "$program") >"$work/program.log" 2>&1 &
prog_pid=$!

for _ in $(seq 200); do
    win=$(xdotool search --onlyvisible --name '^Zorvikware 0\.99 Installer$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    kill -0 "$prog_pid" 2>/dev/null || { prog_pid=; fail "the program ended before its window showed"; }
    sleep 0.1
done
[ -n "$win" ] || fail "no window titled \"Zorvikware 0.99 Installer\""
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 500x360 ] || fail "window is $geometry, not 500x360"

# --------------------------------------------------------- seeing and acting

current=$work/current.png
grab() { import -window "$win" "$current" 2>/dev/null; }

# Fraction of clearly dark pixels (label text in black; an inactive label is
# drawn in a grey that stays above the threshold) in x y w h of the last grab.
dark() {
    convert "$current" -crop "${3}x${4}+${1}+${2}" +repage -colorspace Gray \
        -threshold 30% -negate -format '%[fx:mean]' info:
}
# A checksum of the pixels of x y w h in the last grab.
signature() {
    convert "$current" -crop "${3}x${4}+${1}+${2}" +repage -depth 8 rgb:- | cksum
}
is_dark() { awk -v v="$(dark "$@")" 'BEGIN { exit !(v > 0.02) }'; }
is_clear() { awk -v v="$(dark "$@")" 'BEGIN { exit !(v < 0.002) }'; }

# The label areas inside the three buttons of the navigation row, the Skip
# Driver Install button and the header title.
back_label="172 330 66 13"
middle_label="272 330 66 13"
right_label="402 330 66 13"
skip_label="332 267 126 13"
update_label="42 267 96 13"
status_area="34 94 432 148"
title_area="10 6 380 22"

# Polls the window until the shell condition holds; fails after $2 seconds.
wait_for() {
    local what=$1 seconds=$2 cond=$3 end=$((SECONDS + $2))
    while :; do
        kill -0 "$prog_pid" 2>/dev/null || { prog_pid=; fail "the program ended while waiting for $what"; }
        grab && eval "$cond" && return 0
        [ "$SECONDS" -ge "$end" ] && fail "no $what within $seconds s"
        sleep 0.1
    done
}

shot() {
    shot_number=$((shot_number + 1))
    cp "$current" "$shots/$(printf '%02d' "$shot_number")-$1.png"
}

click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }

# Waits for another page: the header title differs from the one before, the
# same in two grabs in a row (a grab may catch the window half drawn).
title_before=
title_last=
remember_title() {
    title_before=$(signature $title_area)
    title_last=
}
title_changed() {
    local now
    now=$(signature $title_area)
    [ "$now" != "$title_before" ] && [ "$now" = "$title_last" ] && return 0
    title_last=$now
    return 1
}
next_page() {
    wait_for "$1" "$2" title_changed
    # The page may still be drawing; take the state it settles in.
    grab
    remember_title
}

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
status=
for _ in $(seq 100); do
    if ! kill -0 "$prog_pid" 2>/dev/null; then
        wait "$prog_pid"
        status=$?
        break
    fi
    sleep 0.1
done
[ -n "$status" ] || fail "the program did not end on Done"
prog_pid=
win=
[ "$status" -eq 0 ] || fail "exit status $status after Done"
say "ended with status 0; checking the disk"

# ------------------------------------------------------------ the disk

markers=
while IFS= read -r name; do
    case $name in cores/*) ;; *) continue ;; esac
    f=$payload/$name
    if [ "$(stat -c %s "$f")" -eq 28 ] && [ "$(head -c 27 "$f")" = "// this file no longer used" ]; then
        markers="$markers|$name"
    fi
done <"$list"
awk -v tag="$release" -v ticked="$ticked" -v markers="$markers" \
    -f "$top/tests/e2e/expected_files.awk" "$list" >"$work/expected.txt"

# The last entry written to a destination is the one that stays.
awk -F'\t' '$1 == "file" { last[$3] = $2 } END { for (d in last) print d "\t" last[d] }' \
    "$work/expected.txt" | LC_ALL=C sort >"$work/files.txt"
[ -s "$work/files.txt" ] || fail "no file to install for release $release"

errors=0
problem() { echo "e2e($mode): $*" >&2; errors=$((errors + 1)); }

while IFS=$'\t' read -r dest entry; do
    if [ ! -f "$docs/$dest" ]; then
        problem "missing $dest (from $entry)"
    elif ! cmp -s "$payload/$entry" "$docs/$dest"; then
        problem "$dest differs from $entry"
    fi
done <"$work/files.txt"

while IFS=$'\t' read -r kind entry dest; do
    case $kind in
    absent)
        # A destination that another entry writes is checked as that file.
        awk -F'\t' -v d="$dest" '$1 == d { found = 1 } END { exit !found }' "$work/files.txt" && continue
        [ -e "$docs/$dest" ] && problem "$dest of an unticked library was installed"
        ;;
    remove)
        [ -e "$docs/$dest" ] && problem "obsolete core file $dest is still there"
        ;;
    esac
done <"$work/expected.txt"

# No folder of an unticked library, and no library picture or description.
while IFS= read -r library; do
    case "$ticked|" in *"|$library|"*) ticked_one=1 ;; *) ticked_one=0 ;; esac
    if [ "$ticked_one" = 0 ] && [ -e "$docs/libraries/$library" ]; then
        problem "unticked library $library has a folder"
    fi
    for suffix in png txt; do
        [ -e "$docs/libraries/$library.$suffix" ] && problem "libraries/$library.$suffix was installed"
    done
done <"$work/libraries.txt"
for line in $tick_lines; do
    library=$(sed -n "${line}p" "$work/libraries.txt")
    [ -d "$docs/libraries/$library" ] || problem "ticked library $library was not installed"
done

# The class archive: sound, every member once, each patched member the entry's
# bytes, every other member as it was.
jar=$docs/lib/pde.jar
unzip -tq "$jar" >"$work/unzip-t.txt" 2>&1 || problem "unzip -t finds pde.jar broken: $(cat "$work/unzip-t.txt")"
unzip -Z1 "$jar" | LC_ALL=C sort >"$work/members-after.txt"
[ -z "$(uniq -d "$work/members-after.txt")" ] || problem "pde.jar holds a member twice"
awk -F'\t' '$1 == "member" { print $3 "\t" $2 }' "$work/expected.txt" >"$work/members.txt"
[ -s "$work/members.txt" ] || problem "no class archive member to patch for release $release"
while IFS=$'\t' read -r member entry; do
    unzip -p "$jar" "$member" >"$work/member.bin" 2>/dev/null || { problem "pde.jar lacks $member"; continue; }
    cmp -s "$work/member.bin" "$payload/$entry" || problem "pde.jar member $member differs from $entry"
done <"$work/members.txt"
cut -f1 "$work/members.txt" | LC_ALL=C sort >"$work/patched.txt"
unzip -Z1 "$work/pde-before.jar" | LC_ALL=C sort | comm -23 - "$work/patched.txt" >"$work/kept-members.txt"
while IFS= read -r member; do
    case $member in */) continue ;; esac
    unzip -p "$work/pde-before.jar" "$member" >"$work/member-before.bin"
    unzip -p "$jar" "$member" >"$work/member.bin" 2>/dev/null || { problem "pde.jar lost $member"; continue; }
    cmp -s "$work/member.bin" "$work/member-before.bin" || problem "pde.jar member $member changed"
done <"$work/kept-members.txt"

# The board list: the kept lines of the earlier list, then the shipped list.
shipped_boards=$payload/$release/boards.txt
if [ -f "$old_boards" ]; then
    { grep -v -e '^zorvik' -e '^#zorvik' "$old_boards" || true; cat "$shipped_boards"; } >"$work/boards-expected.txt"
else
    cp "$shipped_boards" "$work/boards-expected.txt"
fi
cmp -s "$work/boards-expected.txt" "$docs/hardware/zorvik/boards.txt" ||
    problem "hardware/zorvik/boards.txt is not the kept lines followed by $release/boards.txt"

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
while IFS= read -r path; do
    case $path in .fltk | .fltk/fltk.org | "$fltk_prefs") continue ;; esac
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
