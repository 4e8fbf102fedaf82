#!/bin/bash
# Drives the real Windows program under Wine as a user would, on the X server
# of with_xvfb.sh, in a 32-bit Wine prefix of its own with two sample Arduino
# folders in the Wine user's Documents folder. Wine reports Windows 7 for runs
# 1 and 2 and Windows 10 for runs 3 and 4:
#   run 1: every page with clicks; Skip Driver Install; the 0022 sample
#          picked on the folder page; every library line clicked, then None
#          and All; Install; Done.
#   run 2: Next installs the driver; the 1.0-rc1 sample (an older install with
#          another maker's boards beside ours); no library; Install; Done.
#   run 3: the keyboard alone: Enter on each page's forward button; the
#          driver page of Windows 10, whose own driver serves the boards;
#          Tab and Down to a fresh 0022 sample; Shift+Tab to the library
#          list, Down and Space tick one library, Tab and Shift+Tab go round
#          the page back to the list;
#          Enter on Install, where the focus starts; Esc during the install,
#          which goes on to the final page; Esc there ends the program.
#   run 4: Space on the welcome page's Next, where the focus starts, the
#          keyboard on to the install page, Tab from Install to Cancel and
#          Enter: the program ends with status 0 and nothing is written.
# The window's icon is checked against the program's icon resource in run 1.
# Every picture on every page is checked against its PNG on a screenshot,
# and after each run what landed on disk: the files, lib/pde.jar (unzip -t and
# each member's bytes), the board list, the INF copy in the temporary folder
# and, after run 2, in Wine's INF store, which run 3 leaves as they were. The
# screenshots stay in WORK/shots.
#
# usage: program_wine.sh EXE TOP WORK PICTURE_TOOL
#   EXE           the 32-bit zorvikware.exe of the full Windows build
#   TOP           the source tree
#   WORK          a folder of this test's own; emptied first
#   PICTURE_TOOL  picture_on_screen of the Linux build
# Exits 77 (skipped) when Wine or EXE is missing.
set -u

exe=$1 top=$2 work=$3 picture_tool=$4
payload=$top/payload_files
list=$payload/payload.list
shots=$work/shots
win=
prog_pid=
run=
errors=0
name="windows program"

. "$top/tests/e2e/e2e_lib.sh"
. "$top/tests/windows/wine_scene.sh"
trap cleanup EXIT
need_program_and_wine
for tool in xdotool xprop import convert zip unzip cmp wrestool icotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -x "$picture_tool" ] || fail "no picture tool $picture_tool"
[ -n "${DISPLAY:-}" ] || fail "no X server (run it through with_xvfb.sh)"

rm -rf "$work"
mkdir -p "$shots" "$work/home" "$work/cwd" "$work/pam" || fail "cannot make $work"

# ---------------------------------------------------------------- the scene

# A 32-bit Windows, as the 32-bit program meets on XP, Vista or 7 of 32 bits.
make_prefix win32
report_release win7
for release in 0022 1.0-rc1; do
    sh "$top/scripts/make-sample-arduino.sh" "$release" "$docs/arduino-$release" >"$work/sample.log" 2>&1 ||
        fail "make-sample-arduino.sh $release failed: $(cat "$work/sample.log")"
done
libraries=()
while IFS= read -r library; do libraries+=("$library"); done < <(list_libraries "$list")
[ "${#libraries[@]}" -ge 12 ] || fail "only ${#libraries[@]} optional libraries in the payload"

# --------------------------------------------------------- seeing and acting

all_label="38 75 64 14"
list_area="20 103 178 174"
folder_area="34 114 300 182"

# Sets bg to the page's own background colour in the last grab, read where
# every page shows only the background (between the separator and the buttons).
read_background() {
    bg=$(convert "$current" -format '%[fx:int(255*p{10,318}.r)],%[fx:int(255*p{10,318}.g)],%[fx:int(255*p{10,318}.b)]' info:)
}

# Checks that picture PNG is drawn at X Y of the last grab as the file says.
# A picture with alpha is blended over the page's background; with --framed
# its outer ring lies over its box's frame.
check_picture() {
    local what=$1 png=$2 x=$3 y=$4 framed=${5:-} name result
    name=$(basename "$png" .png)
    [ -f "$work/pam/$name.pam" ] || convert "$png" -depth 8 pam:"$work/pam/$name.pam"
    convert "$current" -depth 8 pam:"$work/pam/shot.pam"
    read_background
    if result=$("$picture_tool" "$work/pam/shot.pam" "$work/pam/$name.pam" "$x" "$y" "$bg" $framed 2>&1); then
        printf '%s\t%s\t%s\n' "$what" "${png#"$payload/"}" "$result" >>"$work/pictures.txt"
    else
        problem "$what: ${png#"$payload/"} is not drawn as its file says: $result"
        cp "$current" "$shots/wrong-picture-$name.png"
    fi
}
corner_picture() { check_picture "$1" "$payload/zorvik_icon.png" 400 0; }

# Picks the sample of release $1 on the folder page. The list holds "../" and
# the two samples, sorted with numbers by value: arduino-1.0-rc1/ before
# arduino-0022/.
pick_sample() {
    local lines
    mapfile -t lines < <(text_lines $folder_area)
    [ "${#lines[@]}" -eq 3 ] || fail "the folder list shows ${#lines[@]} lines, not ../ and the two samples"
    case $1 in 1.0-rc1) click 90 "${lines[1]}" ;; *) click 90 "${lines[2]}" ;; esac
    wait_for "active folder Next" 10 "is_dark $middle_label"
}

# Clicks every library line once, from the first to the last, so that each
# shows its details and is ticked; calls check_library_line N after each.
# The lines' places come from the list as first shown (a clicked line gets a
# focus frame that would blur them). The list shows `shown` lines at a time,
# a whole number of them, and the mouse wheel scrolls it one line a step: a
# line below the shown ones is scrolled up to the bottom line. Were any of
# that not so, a line would be clicked twice or never, and All would not end up on.
click_every_library_line() {
    local count=${#libraries[@]} top_line=1 shown first pitch i y lines before
    grab
    mapfile -t lines < <(text_lines $list_area)
    shown=${#lines[@]}
    [ "$shown" -ge 4 ] && [ "$shown" -lt "$count" ] || fail "the library list shows $shown lines of $count"
    first=${lines[0]}
    pitch=$(((${lines[$((shown - 1))]} - first) / (shown - 1)))
    for ((i = 1; i <= count; i++)); do
        while [ "$i" -gt $((top_line + shown - 1)) ]; do
            xdotool mousemove --window "$win" 100 190 click 5
            top_line=$((top_line + 1))
        done
        y=$((first + (i - top_line) * pitch))
        sleep 0.2
        grab
        before=$(signature 22 $((y - 4)) 9 9)
        click 60 "$y"
        wait_for "library line $i ticked" 5 "[ \"\$(signature 22 $((y - 4)) 9 9)\" != \"$before\" ]"
        sleep 0.2
        grab
        check_library_line "$i"
    done
}

# The window's icon as Wine hands it to X (_NET_WM_ICON: width, height and
# the ARGB pixels of each image) against the program's own group icon
# resource: its 32 and 16 pixel images, pixel for pixel (a fully transparent
# pixel counts as transparent whatever its colour).
check_window_icon() {
    local dir=$work/icon size png sizes
    rm -rf "$dir"
    mkdir -p "$dir"
    wrestool -x -t14 -n ZORVIKWARE -o "$dir/program.ico" "$exe" && icotool -x -o "$dir" "$dir/program.ico" ||
        fail "cannot read the group icon ZORVIKWARE from $exe"
    xprop -id "$win" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr ',' '\n' | tr -d ' ' | grep . >"$dir/property"
    awk -v dir="$dir" '
        function pixel(v) {
            if (v < 16777216) return "0,0,0,0"
            return sprintf("%d,%d,%d,%d", int(v / 65536) % 256, int(v / 256) % 256, v % 256, int(v / 16777216))
        }
        want == 0 { w = $1; getline h; want = w * h; file = dir "/window-" w "x" h; sizes = sizes " " w "x" h; next }
        { print pixel($1 + 0) > file; want-- }
        END { print sizes > (dir "/sizes") }' "$dir/property"
    sizes=$(cat "$dir/sizes")
    for size in 32 16; do
        case " $sizes " in *" ${size}x$size "*) ;; *) problem "the window's icon has no ${size}x$size image (it has:$sizes)"; continue ;; esac
        png=$(ls "$dir"/program_*_"${size}x${size}"x*.png 2>/dev/null | head -n 1)
        [ -n "$png" ] || fail "the group icon has no ${size}x$size image"
        convert "$png" -depth 8 rgba:- | od -An -v -tu1 -w4 |
            awk '{ if ($4 == 0) print "0,0,0,0"; else printf "%d,%d,%d,%d\n", $1, $2, $3, $4 }' >"$dir/resource-$size"
        cmp -s "$dir/resource-$size" "$dir/window-${size}x$size" ||
            problem "the window's ${size}x$size icon is not the program's (first difference: $(cmp "$dir/resource-$size" "$dir/window-${size}x$size" | head -n 1))"
    done
}

# ------------------------------------------------------------------ a run

# The final page, or a failure: the install run stopped on the install page
# with its Cancel active.
final_or_failure() {
    title_changed && return 0
    if [ "$title_last" = "$title_before" ] && is_dark $right_label; then
        shot "run$run-install-failed"
        fail "the install run stopped on the install page"
    fi
    return 1
}

# run_wizard RUN RELEASE skip|install all|none
run_wizard() {
    run=$1
    local release=$2 driver=$3 libs=$4
    start_program
    wait_for "welcome page" 60 "is_dark $middle_label && is_dark $right_label && is_clear $back_label"
    shot "run$run-welcome"
    remember_title
    if [ "$run" = 1 ]; then
        check_window_icon
        check_picture "welcome page, side picture" "$payload/screenshot.png" 0 0
        check_picture "welcome page, board picture" "$payload/zorvik_main.png" 162 76 --framed
    fi

    click 305 336
    next_page "driver page" 20
    # Wine's user is an administrator: the check offers the install.
    wait_for "driver check result" 60 "is_dark $skip_label && is_dark $middle_label && is_dark $back_label"
    shot "run$run-driver-page"
    [ "$run" = 1 ] && corner_picture "driver page"
    if [ "$driver" = skip ]; then
        click 395 273
    else
        click 305 336
    fi
    next_page "folder page" 60
    shot "run$run-folder-page"
    [ "$run" = 1 ] && corner_picture "folder page"
    pick_sample "$release"
    shot "run$run-folder-picked"

    click 305 336
    next_page "library page" 20
    shot "run$run-library-page"
    if [ "$libs" = all ]; then
        corner_picture "library page"
        # Each line clicked once shows its picture and ticks it.
        check_library_line() {
            local library=${libraries[$(($1 - 1))]} png w
            png=$payload/libraries/$library.png
            [ -f "$png" ] || return 0
            shot "run$run-library-$library"
            w=$(identify -format '%w' "$png")
            check_picture "library page, $library" "$png" $((236 + (244 - w) / 2)) 100
        }
        click_every_library_line
        # Every line ticked by hand turns All on; None and All then untick
        # and tick them all.
        wait_for "All on" 5 "[ -n \"\$(dark 40 79 6 6 | awk '\$1 > 0.3')\" ]"
        click 150 82
        wait_for "None on" 5 "[ -z \"\$(dark 40 79 6 6 | awk '\$1 > 0.3')\" ]"
        click 45 82
        wait_for "All on again" 5 "[ -n \"\$(dark 40 79 6 6 | awk '\$1 > 0.3')\" ]"
        shot "run$run-library-all"
    fi

    click 305 336
    next_page "install page" 20
    shot "run$run-install-page"
    [ "$run" = 1 ] && corner_picture "install page"
    click 305 336
    wait_for "install run to start" 20 "! is_dark $right_label || title_changed"
    shot "run$run-install-running"
    wait_for "final page" 180 final_or_failure
    sleep 0.3
    grab
    shot "run$run-final-page"
    if [ "$run" = 1 ]; then
        corner_picture "final page"
        check_picture "final page, usage picture" "$payload/final.png" 5 65
    fi
    is_clear $back_label || problem "final page Back is not greyed"
    is_clear $middle_label || problem "final page Next is not greyed"
    click 435 336
    wait_for_done
    wineserver -w
    say "ended with status 0"
}

# Presses keys (xdotool's names) one after another, as a user types them.
keys() {
    local key
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.3
    done
}

# run_keyboard RUN LINE: the wizard by keyboard alone, into the 0022 sample,
# ticking library line LINE; the driver page as Windows 10 shows it.
run_keyboard() {
    run=$1
    local line=$2 k lines y box unticked ticked
    start_program
    xdotool windowfocus --sync "$win" || fail "the window takes no keyboard focus"
    wait_for "welcome page" 60 "is_dark $middle_label && is_dark $right_label && is_clear $back_label"
    remember_title
    keys Return
    next_page "driver page" 20
    # The system's own driver: Next goes on; nothing to install, skip or update.
    wait_for "driver check result" 60 "is_dark $middle_label && is_dark $back_label && is_clear $skip_label && is_clear $update_label"
    shot "run$run-driver-page-windows-10"
    keys Return
    next_page "folder page" 20
    # From the path choice to the folder list, whose lines Down selects:
    # "../", then arduino-1.0-rc1/, then arduino-0022/.
    keys Tab Down Down Down
    wait_for "active folder Next" 10 "is_dark $middle_label"
    shot "run$run-folder-picked"
    keys Return
    next_page "library page" 20
    shot "run$run-library-page"
    mapfile -t lines < <(text_lines $list_area)
    [ "${#lines[@]}" -ge "$line" ] || fail "the library list shows ${#lines[@]} lines"
    y=${lines[$((line - 1))]}
    box="22 $((y - 4)) 9 9"
    unticked=$(signature $box)
    # All has the focus, as when the page is shown with a click; Shift+Tab
    # goes back to the list, the page's first control.
    keys shift+Tab
    for ((k = 0; k < line; k++)); do keys Down; done
    keys space
    wait_for "library line $line ticked" 5 "[ \"\$(signature $box)\" != \"$unticked\" ]"
    ticked=$(signature $box)
    # Round the page's six controls (list, All, None, Back, Cancel, Next)
    # back to the list both ways: Space unticks the line, then ticks it again.
    keys Tab Tab Tab Tab Tab Tab space
    wait_for "Tab round to the list" 5 "[ \"\$(signature $box)\" = \"$unticked\" ]"
    keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
    wait_for "Shift+Tab round to the list" 5 "[ \"\$(signature $box)\" = \"$ticked\" ]"
    shot "run$run-library-ticked"
    keys Return
    next_page "install page" 20
    shot "run$run-install-page"
    # The focus starts on Install: Enter installs. Esc while it runs (which
    # takes more than a second of pauses alone) changes nothing.
    keys Return Escape
    wait_for "install run to start" 20 "! is_dark $right_label || title_changed"
    shot "run$run-install-running"
    wait_for "final page" 180 final_or_failure
    shot "run$run-final-page"
    keys Escape
    wait_for_done
    wineserver -w
    say "ended with status 0"
}

# run_keyboard_cancel RUN: the keyboard to the install page of the 0022
# sample, then Tab to Cancel and Enter, which ends the program.
run_keyboard_cancel() {
    run=$1
    start_program
    xdotool windowfocus --sync "$win" || fail "the window takes no keyboard focus"
    wait_for "welcome page" 60 "is_dark $middle_label && is_dark $right_label && is_clear $back_label"
    remember_title
    keys space
    next_page "driver page" 20
    wait_for "driver check result" 60 "is_dark $middle_label && is_dark $back_label && is_clear $skip_label && is_clear $update_label"
    keys Return
    next_page "folder page" 20
    keys Tab Down Down Down
    wait_for "active folder Next" 10 "is_dark $middle_label"
    keys Return
    next_page "library page" 20
    # All has the focus, a toggle: Enter presses Next.
    keys Return
    next_page "install page" 20
    shot "run$run-install-page"
    keys Tab Return
    wait_for_done
    wineserver -w
    say "Tab to Cancel and Enter ended the program with status 0"
}

# The INF copies in the Wine user's temporary folder.
check_inf_copy() {
    local copies
    copies=$(find "$profile" -name cdc_acm_class.inf -type f)
    [ "$(grep -c . <<<"$copies")" -eq 1 ] || problem "the user's folders hold these INF copies: $copies"
    cmp -s "$payload/cdc_acm_class.inf" "$copies" || problem "the INF copy $copies is not the payload's INF"
    case $copies in */Temp/*) ;; *) problem "the INF copy $copies is not in a temporary folder" ;; esac
}
# ------------------------------------------------------------------ run 1

make_older_install "$docs/arduino-0022" 0022 "$list" "$work"
snapshot "$docs/arduino-1.0-rc1" >"$work/other-before.txt"
[ "$(inf_in_store)" -eq 0 ] || fail "Wine's INF store holds the payload's INF before any run"
run_wizard 1 0022 skip all
ticked=
for library in "${libraries[@]}"; do ticked="$ticked|$library"; done
check_installed "$docs/arduino-0022" 0022 "$ticked" "$top" "$work" ""
check_inf_copy
[ "$(inf_in_store)" -eq 0 ] || problem "Wine's INF store holds the payload's INF after Skip Driver Install"
snapshot "$docs/arduino-1.0-rc1" | cmp -s - "$work/other-before.txt" || problem "run 1 changed the 1.0-rc1 sample"
[ "$errors" -eq 0 ] || fail "$errors problems after run 1"

# ------------------------------------------------------------------ run 2

make_older_install "$docs/arduino-1.0-rc1" 1.0-rc1 "$list" "$work"
write_older_board_list "$docs/arduino-1.0-rc1" "$work/boards-before.txt"
snapshot "$docs/arduino-0022" >"$work/other-before.txt"
run_wizard 2 1.0-rc1 install none
check_installed "$docs/arduino-1.0-rc1" 1.0-rc1 "" "$top" "$work" "$work/boards-before.txt"
check_inf_copy
[ "$(inf_in_store)" -eq 1 ] || problem "Wine's INF store holds the payload's INF $(inf_in_store) times after the driver install"
snapshot "$docs/arduino-0022" | cmp -s - "$work/other-before.txt" || problem "run 2 changed the 0022 sample"
[ "$errors" -eq 0 ] || fail "$errors problems after run 2"

# ------------------------------------------------------------------ run 3

library=${libraries[1]}
rm -rf "$docs/arduino-0022"
sh "$top/scripts/make-sample-arduino.sh" 0022 "$docs/arduino-0022" >"$work/sample.log" 2>&1 ||
    fail "make-sample-arduino.sh 0022 failed: $(cat "$work/sample.log")"
make_older_install "$docs/arduino-0022" 0022 "$list" "$work"
snapshot "$docs/arduino-1.0-rc1" >"$work/other-before.txt"
report_release win10
snapshot "$inf_store" >"$work/store-before.txt"
find "$profile" -name cdc_acm_class.inf -type f -delete
run_keyboard 3 2
check_installed "$docs/arduino-0022" 0022 "|$library" "$top" "$work" ""
snapshot "$inf_store" | cmp -s - "$work/store-before.txt" || problem "run 3 changed Wine's INF store"
[ -z "$(find "$profile" -name cdc_acm_class.inf)" ] || problem "run 3 wrote an INF copy"
snapshot "$docs/arduino-1.0-rc1" | cmp -s - "$work/other-before.txt" || problem "run 3 changed the 1.0-rc1 sample"
[ "$errors" -eq 0 ] || fail "$errors problems after run 3"

# ------------------------------------------------------------------ run 4

snapshot "$docs" >"$work/docs-before.txt"
snapshot "$inf_store" >"$work/store-before.txt"
run_keyboard_cancel 4
snapshot "$docs" | cmp -s - "$work/docs-before.txt" || problem "run 4 changed the Documents folder"
snapshot "$inf_store" | cmp -s - "$work/store-before.txt" || problem "run 4 changed Wine's INF store"
[ -z "$(find "$profile" -name cdc_acm_class.inf)" ] || problem "run 4 wrote an INF copy"
[ "$errors" -eq 0 ] || fail "$errors problems after run 4"

run=
say "all four runs passed; pictures checked:"
cut -f1,2 "$work/pictures.txt" | sed 's/^/  /'
say "screenshots in $shots"
