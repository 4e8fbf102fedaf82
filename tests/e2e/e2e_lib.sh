# Shared by the end-to-end runs that drive an installer window with clicks on
# a private X server (the Linux program, and the Windows program under Wine)
# and then check on disk what it installed. Sourced by bash scripts that
# define fail MESSAGE and problem MESSAGE (which counts into errors) and set:
#   win      the window id (empty until it is found)
#   prog_pid the program's process, while it runs
#   work     the run's own folder, shots its screenshot folder

# ------------------------------------------------------------ the scene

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

# Makes the sample folder DOCS of RELEASE an older install: most replacement
# classes in its archive stale, some missing, so that the patch must replace
# and add. The two classes that recognition checks stay as they are. Keeps the
# archive as it was then in WORK/pde-before.jar. LIST is the payload list.
make_older_install() {
    local docs=$1 release=$2 list=$3 work=$4 stale=$4/stale n=0 name member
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
}

# Puts a board list of an earlier install beside another maker's boards into
# DOCS, keeping a copy in FILE: the merge must keep the other lines (and their
# CR LF ends) and drop the old Zorvik ones.
write_older_board_list() {
    local docs=$1 file=$2
    printf '%s\n' "# boards of another maker" "other.name=Other Board" \
        "zorvik_old.name=Old Zorvik" "#zorvik_old.upload.tool=gone" "" \
        " zorvik_indented.name=stays" >"$file"
    printf 'other.build.mcu=atmega\r\nZorvik_case.name=stays\r\nzorvik_crlf.name=gone\r\n' >>"$file"
    mkdir -p "$docs/hardware/zorvik"
    cp "$file" "$docs/hardware/zorvik/boards.txt"
}

# The optional libraries in the order the library page lists them.
list_libraries() {
    awk '/^libraries\/[^\/]+\// { n = $0; sub(/^libraries\//, "", n); sub(/\/.*/, "", n);
                                  if (!(n in seen)) { seen[n] = 1; print n } }' "$1"
}

# --------------------------------------------------------- seeing and acting

current=$work/current.png
shot_number=0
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


# Waits up to $1 seconds for the program's window to show and sets win; fails
# unless it is the wizard's 500 by 360 window.
find_window() {
    local geometry
    win=
    for _ in $(seq $(($1 * 10))); do
        win=$(xdotool search --onlyvisible --name '^Zorvikware 0\.99 Installer$' 2>/dev/null | head -n 1)
        [ -n "$win" ] && break
        kill -0 "$prog_pid" 2>/dev/null || { prog_pid=; fail "the program ended before its window showed"; }
        sleep 0.1
    done
    [ -n "$win" ] || fail "no window titled \"Zorvikware 0.99 Installer\""
    geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
    [ "$geometry" = 500x360 ] || fail "window is $geometry, not 500x360"
}

# Waits for the program to end after Done; fails unless it ends within 20 s
# with exit status 0.
wait_for_done() {
    local status=
    for _ in $(seq 200); do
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
}

# ------------------------------------------------------------ the disk

# Checks what an install for RELEASE into DOCS left there, with the optional
# libraries of TICKED ("|name|name...") ticked: every file written with the
# entry's bytes and nothing of an unticked library, the class archive sound
# with each patched member the entry's bytes and every other member as it was
# in WORK/pde-before.jar, and the board list the kept lines of OLD_BOARDS (a
# file, or empty for none) followed by the shipped list. Leaves the expected
# destinations in WORK/expected.txt (see expected_files.awk). TOP is the source tree.
check_installed() {
    local docs=$1 release=$2 ticked=$3 top=$4 work=$5 old_boards=$6
    local payload=$top/payload_files list=$top/payload_files/payload.list
    local markers= name f dest entry kind library suffix member ticked_one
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
    done < <(list_libraries "$list")
    local IFS_was=$IFS
    IFS='|'
    for library in $ticked; do
        [ -z "$library" ] || [ -d "$docs/libraries/$library" ] || problem "ticked library $library was not installed"
    done
    IFS=$IFS_was

    # The class archive: sound, every member once, each patched member the entry's
    # bytes, every other member as it was.
    local jar=$docs/lib/pde.jar shipped_boards=$payload/$release/boards.txt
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
    if [ -n "$old_boards" ] && [ -f "$old_boards" ]; then
        { grep -v -e '^zorvik' -e '^#zorvik' "$old_boards" || true; cat "$shipped_boards"; } >"$work/boards-expected.txt"
    else
        cp "$shipped_boards" "$work/boards-expected.txt"
    fi
    cmp -s "$work/boards-expected.txt" "$docs/hardware/zorvik/boards.txt" ||
        problem "hardware/zorvik/boards.txt is not the kept lines followed by $release/boards.txt"
}

# The originals that the install kept in DOCS/zorvikware-originals/: each one
# the record names holds what its file held before the install (as BEFORE,
# a snapshot of the folder above DOCS whose paths begin with PREFIX, tells),
# and the record names every file of the folder but itself.
check_originals() {
    local docs=$1 before=$2 prefix=$3 kept=$1/zorvikware-originals
    local kind id crc size name sum was
    [ -f "$kept/record.txt" ] || { problem "no record of the install in zorvikware-originals/"; return; }
    [ "$(head -n 1 "$kept/record.txt")" = "zorvikware originals 1" ] || problem "the record has no header"
    while IFS=$'\t' read -r kind id crc size name; do
        [ "$kind" = kept ] || continue
        sum=$(cksum <"$kept/$id" | cut -d' ' -f1,2)
        was=$(awk -F'\t' -v p="$prefix$name" '$1 == p { print $4 }' "$before")
        [ "$sum" = "$was" ] || problem "kept original $id is not what $name held before the install"
    done <"$kept/record.txt"
    for name in "$kept"/*; do
        case ${name##*/} in record.txt) continue ;; esac
        awk -F'\t' -v id="${name##*/}" '$1 == "kept" && $2 == id { found = 1 } END { exit !found }' \
            "$kept/record.txt" || problem "zorvikware-originals/${name##*/} is no original the record names"
    done
}

