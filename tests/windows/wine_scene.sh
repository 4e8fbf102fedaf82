# Shared by the scripts that drive the real Windows program under Wine on an
# X server (with_xvfb.sh): their messages, a Wine prefix of the script's own,
# the release Wine reports, and the program started in it. Sourced by bash
# scripts that set name (for their messages), work (their own folder), shots
# (its screenshot folder) and exe, after tests/e2e/e2e_lib.sh.

# The messages, with the name and the run's number (run) in front: fail keeps
# a screenshot of the window and the program's last output; problem counts
# into errors; skip exits 77.
say() { echo "$name${run:+ (run $run)}: $*"; }
fail() {
    echo "$name${run:+ (run $run)}: FAIL: $*" >&2
    if [ -n "${win:-}" ]; then
        import -window "$win" "$shots/failure.png" 2>/dev/null &&
            echo "$name: window at the failure: $shots/failure.png" >&2
    fi
    [ -s "$work/program.log" ] && sed 's/^/program: /' "$work/program.log" | tail -n 20 >&2
    exit 1
}
problem() { echo "$name${run:+ (run $run)}: $*" >&2; errors=$((errors + 1)); }
skip() {
    echo "$name: SKIPPED: $*" >&2
    exit 77
}

# Skips the script unless the program and Wine are there.
need_program_and_wine() {
    local tool
    [ -f "$exe" ] || skip "no $exe (scripts/windows-build.sh builds it from a prefix of FLTK, libzip and libpng)"
    for tool in wine wineserver; do
        command -v "$tool" >/dev/null || skip "$tool is missing"
    done
}

# Ends whatever the prefix still runs; for the script's EXIT trap.
cleanup() {
    [ -n "${prog_pid:-}" ] && kill "$prog_pid" 2>/dev/null
    [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && { wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; }
    remove_server_folder
    wait 2>/dev/null
}
# Debian's wineserver leaves its socket folder in the temporary folder.
remove_server_folder() {
    local name
    name=$(cat "${WINEPREFIX:-/nonexistent}/wineserver" 2>/dev/null || true)
    case $name in wine-??????) rm -rf "${TMPDIR:-/tmp}/$name" ;; esac
}

# make_prefix win32|win64: a fresh prefix in $work/prefix, whose user's
# Documents folder ($docs) is a folder of its own on the Wine drive; sets
# profile, docs and inf_store (C:\windows\inf).
make_prefix() {
    local dir
    export WINEPREFIX=$work/prefix WINEARCH=$1 WINEDEBUG=-all HOME=$work/home
    # No Mono or Gecko install prompts and no menu entries.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
    mkdir -p "$HOME"
    wine wineboot --init >"$work/wineboot.log" 2>&1
    wineserver -w
    [ -d "$WINEPREFIX/drive_c/windows/inf" ] || fail "the Wine prefix was not made: $(cat "$work/wineboot.log")"
    profile=
    for dir in "$WINEPREFIX"/drive_c/users/*; do
        [ "${dir##*/}" = Public ] || profile=$dir
    done
    [ -n "$profile" ] || fail "no user folder in the Wine prefix"
    # Wine links Documents to the Linux home; a folder of its own keeps the
    # samples inside the Wine drive, where the program's Windows calls find them.
    rm -f "$profile/Documents"
    mkdir -p "$profile/Documents"
    docs=$profile/Documents
    inf_store=$WINEPREFIX/drive_c/windows/inf
}

# report_release winxp|win7|win81|win10|...: what RtlGetVersion and the
# registry answer from now on (winecfg sets both; the registry's Version value
# alone changes only the first). Without a display, and ended before the
# program starts, so that the program does not meet a desktop process that has none.
report_release() {
    (unset DISPLAY && wine winecfg -v "$1") >/dev/null 2>&1 || fail "Wine does not report $1"
    wineserver -w
}

start_program() {
    (cd "$work/cwd" && exec wine "$exe") >"$work/program.log" 2>&1 &
    prog_pid=$!
    # Wine may take a while to start, more so on a busy machine.
    find_window 60
}

# How many files of the INF store are the payload's INF ($payload/cdc_acm_class.inf).
inf_in_store() {
    local n=0 f
    for f in "$inf_store"/*; do
        cmp -s "$f" "$payload/cdc_acm_class.inf" && n=$((n + 1))
    done
    echo "$n"
}

# The text lines of x y w h in the last grab ($current), one centre y a
# line (window coordinates), top to bottom.
text_lines() {
    convert "$current" -crop "${3}x${4}+${1}+${2}" +repage -colorspace Gray -threshold 50% -negate \
        -scale "1x${4}!" -depth 8 txt:- |
        awk -v top="$2" -F'[,: ]+' 'NR > 1 {
                y = $2; dark = ($0 !~ /gray\(0\)|#000000/)
                if (dark && start < 0) start = y
                if (!dark && start >= 0) { print top + int((start + y - 1) / 2); start = -1 }
            }
            BEGIN { start = -1 }
            END { if (start >= 0) print top + int((start + y) / 2) }'
}
