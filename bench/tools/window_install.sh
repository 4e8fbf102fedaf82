#!/bin/sh
# The install through the window, from the click on Install until the final
# page shows, of the Linux program and of the Windows program under Wine, in
# interleaved rounds on the X server of DISPLAY:
#   window_install.sh ROUNDS WARMUP PROGRAM EXE CLOCK TOP
# PROGRAM is the Linux zorvikware, EXE the 32-bit zorvikware.exe (run in a
# 32-bit Wine prefix of this run's own), CLOCK bench/window_clock, TOP the
# source tree. Each round gives each program a fresh sample 0022 folder as its
# documents folder, walks it to the install page with clicks (Skip Driver
# Install, every library) and times Install. Prints min and median of each and
# the ratio Wine / Linux; the pauses between entries are in both. Then, in
# as many rounds, the unattended install (/install, --install) of a fresh
# real-sized sample by each, from the start of the process to its end, and
# the start of each alone (--version). The Linux program's INF store is this
# run's own (ZW_BENCH_INF_STORE, which bench/zorvikware_bench reads), so a
# driver in the machine's store does not change its driver page.
# Exits 77 after saying why when Wine or EXE is missing; a program that it
# started and that is still running when it fails is ended.
set -u
rounds=$1 warmup=$2 program=$3 exe=$4 clock=$5 top=$6
# The programs run from a folder of their own.
absolute() { case $1 in /*) echo "$1" ;; *) echo "$(pwd)/$1" ;; esac; }
program=$(absolute "$program") exe=$(absolute "$exe") clock=$(absolute "$clock") top=$(absolute "$top")

skip() {
    echo "window install under Wine: skipped: $*"
    exit 77
}
work=$(mktemp -d)
# The program of the round under way; what fails ends it (also from the
# subshell that times a round).
end_program() {
    [ -f "$work/pid" ] && kill "$(cat "$work/pid")" 2>/dev/null
    rm -f "$work/pid"
}
fail() {
    echo "window_install: $*" >&2
    end_program
    exit 1
}
cleanup() {
    end_program
    WINEPREFIX=$work/prefix wineserver -k 2>/dev/null
    name=$(cat "$work/prefix/wineserver" 2>/dev/null)
    case $name in wine-??????) rm -rf "${TMPDIR:-/tmp}/$name" ;; esac
    rm -rf "$work"
}
trap cleanup EXIT
[ -f "$exe" ] || skip "no Windows program $exe (scripts/windows-build.sh builds it)"
for tool in wine wineserver; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
done
for tool in xdotool cp; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
sh "$top/scripts/make-sample-arduino.sh" 0022 "$work/sample" >/dev/null || fail "no sample folder"

# The Linux program's documents folder comes from its home's user-dirs.dirs.
mkdir -p "$work/home/.config" "$work/tmp" "$work/inf-store"
printf 'XDG_DOCUMENTS_DIR="%s"\n' "$work/home/docs" >"$work/home/.config/user-dirs.dirs"
linux_docs=$work/home/docs
export ZW_BENCH_INF_STORE=$work/inf-store/

# The Wine prefix: its user's Documents folder is the sample itself.
export WINEPREFIX=$work/prefix WINEARCH=${ZW_WINE_ARCH:-win32} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$work/wine-home"
HOME=$work/wine-home wine wineboot --init >/dev/null 2>&1
wineserver -w
wine_docs=
for dir in "$WINEPREFIX"/drive_c/users/*; do
    [ "${dir##*/}" = Public ] || wine_docs=$dir/Documents
done
[ -n "$wine_docs" ] || fail "no user folder in the Wine prefix"

title="10 6 380 22"
# One round of one program: prints the seconds from Install to the final page.
time_install() {
    kind=$1 docs=$2
    rm -rf "$docs" && cp -r "$work/sample" "$docs" || fail "cannot copy the sample"
    if [ "$kind" = linux ]; then
        (cd "$work/tmp" && exec env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TMPDIR="$work/tmp" \
            "$program") >/dev/null 2>&1 &
    else
        (cd "$work/tmp" && HOME=$work/wine-home exec wine "$exe") >/dev/null 2>&1 &
    fi
    prog_pid=$!
    echo "$prog_pid" >"$work/pid"
    win=$(timeout 60 xdotool search --sync --onlyvisible --name '^Zorvikware 0\.99 Installer$' 2>/dev/null | head -n 1)
    [ -n "$win" ] || fail "$kind: no window"
    "$clock" "$win" 305 336 $title >/dev/null || fail "$kind: no driver page"
    # Skip Driver Install comes alive once the driver check is done.
    "$clock" "$win" 395 273 $title 0.3 >/dev/null || fail "$kind: no folder page"
    "$clock" "$win" 305 336 $title >/dev/null || fail "$kind: no library page (is the sample recognised?)"
    "$clock" "$win" 45 82 40 79 6 6 >/dev/null || fail "$kind: All does not tick"
    "$clock" "$win" 305 336 $title >/dev/null || fail "$kind: no install page"
    seconds=$("$clock" "$win" 305 336 $title) || fail "$kind: no final page"
    [ -f "$docs/hardware/zorvik/boards.txt" ] || fail "$kind: the install did not finish"
    xdotool mousemove --window "$win" 435 336 click 1
    wait "$prog_pid"
    status=$?
    rm -f "$work/pid"
    [ "$status" -eq 0 ] || fail "$kind: exit status $status after Done"
    [ "$kind" = linux ] || wineserver -w
    echo "$seconds"
}

: >"$work/linux" && : >"$work/wine"
round=0
while [ "$round" -lt $((warmup + rounds)) ]; do
    # Interleaved, each round starting with the other program.
    if [ $((round % 2)) -eq 0 ]; then order="linux wine"; else order="wine linux"; fi
    for kind in $order; do
        if [ "$kind" = linux ]; then docs=$linux_docs; else docs=$wine_docs; fi
        seconds=$(time_install "$kind" "$docs") || exit 1
        [ "$round" -lt "$warmup" ] || echo "$seconds" >>"$work/$kind"
    done
    round=$((round + 1))
done

# min and median in ms of a file of seconds
stats() {
    sort -n "$1" | awk '{ v[NR] = $1 * 1000 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.1f %.1f\n", v[1], m }'
}
set -- $(stats "$work/wine") $(stats "$work/linux")
echo "install through the window, Install to the final page, every library ($rounds rounds after $warmup warm-up)"
printf '  %-32s %9s %9s %9s %9s\n' case "min ms" "median ms" "ratio min" "ratio med"
printf '  %-32s %9s %9s\n' "zorvikware.exe under Wine" "$1" "$2"
awk -v a="$1" -v b="$2" -v c="$3" -v d="$4" \
    'BEGIN { printf "  %-32s %9s %9s %9.2f %9.2f\n", "zorvikware on Linux", c, d, a / c, b / d }'

# The unattended install of a fresh real-sized sample, and the start alone.
sh "$top/scripts/make-sample-arduino.sh" --real-size 0022 "$work/real" >/dev/null || fail "no real-sized sample"
wine_folder=$WINEPREFIX/drive_c/bench/arduino
linux_folder=$work/unattended/arduino
mkdir -p "${wine_folder%/*}" "${linux_folder%/*}"
# A server that outlives each program, as a Windows session does.
wineserver -p
now() { date +%s.%N; }
# One round of one program: prints the seconds of its process.
time_unattended() {
    kind=$1 what=$2
    if [ "$kind" = linux ]; then folder=$linux_folder; else folder=$wine_folder; fi
    rm -rf "$folder" && cp -r "$work/real" "$folder" || fail "cannot copy the real-sized sample"
    start=$(now)
    if [ "$what" = start ] && [ "$kind" = linux ]; then
        "$program" --version >/dev/null
    elif [ "$what" = start ]; then
        HOME=$work/wine-home wine "$exe" /version >/dev/null
    elif [ "$kind" = linux ]; then
        HOME=$work/home TMPDIR=$work/tmp "$program" --install "$folder/" --quiet
    else
        HOME=$work/wine-home wine "$exe" /install 'C:\bench\arduino' /quiet
    fi
    status=$?
    end=$(now)
    [ "$status" -eq 0 ] || fail "$kind: $what ended with status $status"
    [ "$what" = start ] || [ -f "$folder/hardware/zorvik/boards.txt" ] || fail "$kind: the unattended install did not finish"
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}
for what in install start; do
    : >"$work/linux-$what" && : >"$work/wine-$what"
    round=0
    while [ "$round" -lt $((warmup + rounds)) ]; do
        if [ $((round % 2)) -eq 0 ]; then order="linux wine"; else order="wine linux"; fi
        for kind in $order; do
            seconds=$(time_unattended "$kind" "$what") || exit 1
            [ "$round" -lt "$warmup" ] || echo "$seconds" >>"$work/$kind-$what"
        done
        round=$((round + 1))
    done
done
wineserver -k
echo "unattended install of the real-sized sample, the whole process ($rounds rounds after $warmup warm-up)"
printf '  %-32s %9s %9s %9s %9s\n' case "min ms" "median ms" "ratio min" "ratio med"
for what in install start; do
    if [ "$what" = install ]; then label="/install"; else label="/version (the start alone)"; fi
    set -- $(stats "$work/wine-$what") $(stats "$work/linux-$what")
    printf '  %-32s %9s %9s\n' "zorvikware.exe $label" "$1" "$2"
    awk -v a="$1" -v b="$2" -v c="$3" -v d="$4" -v l="zorvikware ${label#/}" \
        'BEGIN { printf "  %-32s %9s %9s %9.2f %9.2f\n", l, c, d, a / c, b / d }'
done
