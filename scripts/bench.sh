#!/bin/sh
# Benchmarks the installer's work against baselines measured in the same run:
#   scripts/bench.sh [--quick] [--repeats N] [--bin FOLDER --app PROGRAM] [--subject FOLDER]
#                    [--before FOLDER]
# Without --bin it builds the preset "bench" (Release, build-bench/) first; --subject
# takes the measured programs (bench_install, bench_recognise,
# bench_window_install) from another build, the baselines staying ours;
# --before adds another build's bench_install and bench_recognise (an
# earlier version's, say) as baselines of the same figures. It
# makes two sample Arduino 0022 folders (the default one and one whose
# lib/pde.jar has the size of the editor's real archive) and prints, for each
# figure, min and median over interleaved rounds and the ratio to each
# baseline. Every baseline that stands for the install's work does what the
# install must: the archive flushed onto the disk once per class member, and
# the other files flushed together at the end.
#   - the install work (every entry, every library, no pauses between
#     entries) against cp -r of the same files plus one zip run per class
#     member, plus one zip run for all class members, plus nothing but a
#     rewrite of the whole archive per class member, the same bytes written
#     in one stream and flushed once, the archive's bytes written over one
#     file and flushed once per class member, and the floor of a commit per
#     member that writes only what it changes: each member's record and the
#     central directory after it, flushed with its folder, and the plain
#     files' bytes in one stream, flushed once (bench/changed_writes);
#   - the install through the window, less its pauses, against cp -r plus
#     one zip run per class member;
#   - the flush policy: the install's plain files flushed together at the end
#     against each flushed before it takes its place;
#   - a file held by another program for 1 s (the keyword list, held from the
#     install's first try to replace it; bench_install --hold) against the
#     same install and a 1 s wait: what the tries cost beyond the hold;
#   - recognition of the folder against two "unzip -p ... | cksum" runs;
#   - start-up until the window is mapped against a bare window of its size,
#     alone, with the wizard's fonts measured and with its pictures decoded;
#   - the install through the window under Wine, from the click on Install to
#     the final page, against the same of the Linux build (bench/tools/
#     window_install.sh; BENCH_WINDOWS_PROGRAM names the 32-bit zorvikware.exe,
#     build-windows-program/ by default; skipped with a message without Wine
#     or that program), and its unattended install of the real-sized sample
#     against the Linux build's;
#   - the bytes that one install writes (bench/io_of: the kernel's wchar and
#     write_bytes of the process), of this build and of the --before one.
# --quick runs one round without warm-up (the test that it works).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
repeats=11
warmup=1
bin=
app=
subject=
before=
while [ $# -gt 0 ]; do
    case "$1" in
        --quick) repeats=1; warmup=0; shift ;;
        --repeats) repeats=$2; shift 2 ;;
        --warmup) warmup=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        --app) app=$2; shift 2 ;;
        --subject) subject=$2; shift 2 ;;
        --before) before=$(cd "$2" && pwd); shift 2 ;;
        *) echo "usage: $0 [--quick] [--repeats N] [--bin FOLDER --app PROGRAM] [--subject FOLDER] [--before FOLDER]" >&2; exit 2 ;;
    esac
done

if [ -z "$bin" ]; then
    sh "$top/scripts/deps.sh" test
    . "$top/scripts/generator.sh"
    # The preset "bench": a Release build, in build-bench/ unless BENCH_BUILD_DIR says otherwise.
    build=${BENCH_BUILD_DIR:-$top/build-bench}
    cmake -S "$top" --preset bench -B "$build" >/dev/null
    cmake --build "$build" --parallel "$(nproc)" >/dev/null
    bin=$build/bench
    app=$build/zorvikware
fi
[ -n "$app" ] || { echo "$0: --bin needs --app" >&2; exit 2; }
subject=${subject:-$bin}
if [ -z "$DISPLAY" ]; then
    # The start-up figure needs an X server; this one is ours alone.
    exec sh "$top/tests/support/with_xvfb.sh" sh "$0" --repeats "$repeats" --warmup "$warmup" \
        --bin "$bin" --app "$app" --subject "$subject" ${before:+--before "$before"}
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
classes=$top/payload_files/0022/WINDOWS
(cd "$classes" && find processing -name '*.class' | sort) > "$work/members"
tab=$(printf '\t')
cases=$work/cases
: > "$cases"

for sample in default real-size; do
    here=$work/$sample
    mkdir -p "$here"
    if [ $sample = real-size ]; then
        sh "$top/scripts/make-sample-arduino.sh" --real-size 0022 "$here/arduino" >/dev/null
    else
        sh "$top/scripts/make-sample-arduino.sh" 0022 "$here/arduino" >/dev/null
    fi
    jar=$here/arduino/lib/pde.jar
    label="$sample: $(unzip -Z1 "$jar" | grep -vc '/$') members, $(($(wc -c < "$jar") / 1024)) KB"

    # One install first: it must succeed, and the files that it writes (all
    # but the class archive) are what the cp baselines copy.
    cp -r "$here/arduino" "$here/installed"
    touch "$here/before"
    sleep 0.05
    "$subject/bench_install" "$here/installed/"
    mkdir -p "$here/stage"
    (cd "$here/installed" && find . -type f -newer "$here/before" ! -path ./lib/pde.jar) > "$here/written"
    (cd "$here/installed" && while IFS= read -r f; do
        mkdir -p "$here/stage/$(dirname "$f")"
        cp "$f" "$here/stage/$f"
    done) < "$here/written"
    count=$(wc -l < "$work/members")
    # What the install writes: one version of the archive per class member, and the plain files.
    bytes=$(( count * $(wc -c < "$here/installed/lib/pde.jar") + $(du -sb "$here/stage" | cut -f1) ))

    fresh="rm -rf '$here/run' && cp -r '$here/arduino' '$here/run'"
    copy="cp -r '$here/stage/.' '$here/run/'"
    # The plain files flushed together at the end, as the install flushes them.
    flush_all="sync -f '$here/run/'"
    zip_each="cd '$classes' && while IFS= read -r m; do zip -q -nw '$here/run/lib/pde.jar' \"\$m\" && sync '$here/run/lib/pde.jar' || exit 1; done < '$work/members'"
    zip_once="cd '$classes' && zip -q -nw '$here/run/lib/pde.jar' -@ < '$work/members' && sync '$here/run/lib/pde.jar'"
    figure="install ($label)"
    {
        echo "$figure${tab}bench_install${tab}exit${tab}$fresh${tab}'$subject/bench_install' '$here/run/'"
        [ -z "$before" ] || echo "$figure${tab}bench_install of --before${tab}exit${tab}$fresh${tab}'$before/bench_install' '$here/run/'"
        echo "$figure${tab}cp + zip per member${tab}exit${tab}$fresh${tab}$copy && $zip_each && $flush_all"
        echo "$figure${tab}cp + one zip${tab}exit${tab}$fresh${tab}$copy && $zip_once && $flush_all"
        echo "$figure${tab}cp + rewrite archive per member${tab}exit${tab}$fresh${tab}$copy && '$bin/archive_rewrites' '$here/run/lib/pde.jar' $count && $flush_all"
        echo "$figure${tab}same bytes, one stream, one flush${tab}exit${tab}rm -f '$here/stream'${tab}'$bin/write_stream' '$here/stream' $bytes"
        echo "$figure${tab}archive bytes, one flush per member${tab}exit${tab}rm -f '$here/stream'${tab}'$bin/flushed_writes' '$here/stream' $(wc -c < "$here/installed/lib/pde.jar") $count"
        echo "$figure${tab}changed bytes, flushed per commit${tab}exit${tab}rm -f '$here/stream'${tab}'$bin/changed_writes' '$here/stream' '$here/installed/lib/pde.jar' '$work/members' $(du -sb "$here/stage" | cut -f1)"
        echo "$figure${tab}the same, names swapped per commit${tab}exit${tab}rm -f '$here/stream'${tab}'$bin/changed_writes' '$here/stream' '$here/installed/lib/pde.jar' '$work/members' $(du -sb "$here/stage" | cut -f1) swap"
        if [ $sample = real-size ]; then
            figure="through the window, less its pauses ($label)"
            echo "$figure${tab}bench_window_install${tab}reported${tab}$fresh${tab}'$subject/bench_window_install' '$here/run/'"
            echo "$figure${tab}cp + zip per member${tab}exit${tab}$fresh${tab}$copy && $zip_each && $flush_all"
        fi
        if [ $sample = default ]; then
            figure="flush policy: the install's files but the archive and the board list"
            echo "$figure${tab}flushed together at the end${tab}exit${tab}$fresh${tab}'$bin/bench_flush' together '$here/run/'"
            echo "$figure${tab}each flushed before it takes its place${tab}exit${tab}$fresh${tab}'$bin/bench_flush' each '$here/run/'"
        fi
        # A bench_install of another build may not hold files.
        if [ $sample = default ] && { "$subject/bench_install" --hold lib/keywords.txt 1 "$work/none/" 2>/dev/null; [ $? = 1 ]; }; then
            figure="a file held for 1 s (the keyword list)"
            echo "$figure${tab}bench_install --hold${tab}exit${tab}$fresh${tab}'$subject/bench_install' --hold lib/keywords.txt 1 '$here/run/'"
            echo "$figure${tab}bench_install, then 1 s${tab}exit${tab}$fresh${tab}'$subject/bench_install' '$here/run/' && sleep 1"
        fi
        figure="recognition ($label)"
        echo "$figure${tab}bench_recognise${tab}exit${tab}-${tab}'$subject/bench_recognise' '$here/arduino/' 0022"
        [ -z "$before" ] || echo "$figure${tab}bench_recognise of --before${tab}exit${tab}-${tab}'$before/bench_recognise' '$here/arduino/' 0022"
        echo "$figure${tab}2 x unzip -p | cksum${tab}exit${tab}-${tab}unzip -p '$jar' processing/app/Base.class | cksum && unzip -p '$jar' processing/app/Editor.class | cksum"
    } >> "$cases"
done

# The wizard starts in an empty home: its documents folder holds no release.
mkdir -p "$work/home"
figure="start-up to the mapped window"
{
    echo "$figure${tab}zorvikware${tab}mapped${tab}-${tab}HOME='$work/home' exec '$app'"
    echo "$figure${tab}bare 500x360 window${tab}mapped${tab}-${tab}exec '$bin/bare_window'"
    echo "$figure${tab}bare window + fonts${tab}mapped${tab}-${tab}exec '$bin/bare_window' --fonts"
    echo "$figure${tab}bare window + pictures${tab}mapped${tab}-${tab}exec '$bin/bare_window' --pictures"
    echo "$figure${tab}bare window + both${tab}mapped${tab}-${tab}exec '$bin/bare_window' --fonts --pictures"
} >> "$cases"

"$bin/bench_runner" --repeats "$repeats" --warmup "$warmup" "$cases"

# What one install of the real-sized sample writes.
echo "bytes written by one install of the real-sized sample (wchar: its write calls; write_bytes: towards the disk)"
for build in "$subject" $before; do
    rm -rf "$work/real-size/run" && cp -r "$work/real-size/arduino" "$work/real-size/run"
    set -- $("$bin/io_of" "$build/bench_install" "$work/real-size/run/")
    printf '  %s/bench_install: %s wchar, %s write_bytes, %s write calls\n' "$build" "$1" "$2" "$3"
done

status=0
sh "$top/bench/tools/window_install.sh" "$repeats" "$warmup" "$bin/zorvikware_bench" \
    "${BENCH_WINDOWS_PROGRAM:-$top/build-windows-program/zorvikware.exe}" "$bin/window_clock" "$top" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
