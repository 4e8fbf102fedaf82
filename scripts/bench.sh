#!/bin/sh
# Benchmarks the installer's work against baselines measured in the same run:
#   scripts/bench.sh [--quick] [--repeats N] [--bin FOLDER --app PROGRAM]
# Without --bin it builds a Release build in build-bench/ first. It makes two
# sample Arduino 0022 folders (the default one and one whose lib/pde.jar has
# the size of the editor's real archive) and prints, for each figure, min and
# median over interleaved rounds and the ratio to each baseline:
#   - the install work (every entry, every library, no pauses between entries)
#     against cp -r of the same files plus one zip run per class member, and
#     plus one zip run for all class members, and plus nothing but reading
#     and writing back the whole archive once per class member (the floor of
#     one commit per member);
#   - recognition of the folder against two "unzip -p ... | cksum" runs;
#   - start-up until the window is mapped against a bare window of its size;
#   - the install through the window under Wine, from the click on Install to
#     the final page, against the same of the Linux build (bench/
#     window_install.sh; BENCH_WINDOWS_PROGRAM names the 32-bit zorvikware.exe,
#     build-windows-program/ by default; skipped with a message without Wine
#     or that program).
# --quick runs one round without warm-up (the test that it works).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
repeats=11
warmup=1
bin=
app=
while [ $# -gt 0 ]; do
    case "$1" in
        --quick) repeats=1; warmup=0; shift ;;
        --repeats) repeats=$2; shift 2 ;;
        --warmup) warmup=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        --app) app=$2; shift 2 ;;
        *) echo "usage: $0 [--quick] [--repeats N] [--bin FOLDER --app PROGRAM]" >&2; exit 2 ;;
    esac
done

if [ -z "$bin" ]; then
    sh "$top/scripts/deps.sh" test
    . "$top/scripts/generator.sh"
    build=${BENCH_BUILD_DIR:-$top/build-bench}
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZW_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" --parallel "$(nproc)" >/dev/null
    bin=$build/bench
    app=$build/zorvikware
fi
[ -n "$app" ] || { echo "$0: --bin needs --app" >&2; exit 2; }
if [ -z "$DISPLAY" ]; then
    # The start-up figure needs an X server; this one is ours alone.
    exec sh "$top/tests/support/with_xvfb.sh" sh "$0" --repeats "$repeats" --warmup "$warmup" \
        --bin "$bin" --app "$app"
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
    # but the class archive) are what the cp baseline copies.
    cp -r "$here/arduino" "$here/installed"
    touch "$here/before"
    sleep 0.05
    "$bin/bench_install" "$here/installed/"
    mkdir -p "$here/stage"
    (cd "$here/installed" && find . -type f -newer "$here/before" ! -path ./lib/pde.jar) > "$here/written"
    (cd "$here/installed" && while IFS= read -r f; do
        mkdir -p "$here/stage/$(dirname "$f")"
        cp "$f" "$here/stage/$f"
    done) < "$here/written"

    fresh="rm -rf '$here/run' && cp -r '$here/arduino' '$here/run'"
    zip_each="cd '$classes' && while IFS= read -r m; do zip -q -nw '$here/run/lib/pde.jar' \"\$m\" || exit 1; done < '$work/members'"
    zip_once="cd '$classes' && zip -q -nw '$here/run/lib/pde.jar' -@ < '$work/members'"
    figure="install ($label)"
    {
        echo "$figure${tab}bench_install${tab}exit${tab}$fresh${tab}'$bin/bench_install' '$here/run/'"
        echo "$figure${tab}cp + zip per member${tab}exit${tab}$fresh${tab}cp -r '$here/stage/.' '$here/run/' && $zip_each"
        echo "$figure${tab}cp + one zip${tab}exit${tab}$fresh${tab}cp -r '$here/stage/.' '$here/run/' && $zip_once"
        echo "$figure${tab}cp + rewrite archive per member${tab}exit${tab}$fresh${tab}cp -r '$here/stage/.' '$here/run/' && '$bin/archive_rewrites' '$here/run/lib/pde.jar' $(wc -l < "$work/members")"
        figure="recognition ($label)"
        echo "$figure${tab}bench_recognise${tab}exit${tab}-${tab}'$bin/bench_recognise' '$here/arduino/' 0022"
        echo "$figure${tab}2 x unzip -p | cksum${tab}exit${tab}-${tab}unzip -p '$jar' processing/app/Base.class | cksum && unzip -p '$jar' processing/app/Editor.class | cksum"
    } >> "$cases"
done

# The wizard starts in an empty home: its documents folder holds no release.
mkdir -p "$work/home"
figure="start-up to the mapped window"
{
    echo "$figure${tab}zorvikware${tab}mapped${tab}-${tab}HOME='$work/home' exec '$app'"
    echo "$figure${tab}bare 500x360 window${tab}mapped${tab}-${tab}exec '$bin/bare_window'"
} >> "$cases"

"$bin/bench_runner" --repeats "$repeats" --warmup "$warmup" "$cases"

status=0
sh "$top/bench/window_install.sh" "$repeats" "$warmup" "$app" \
    "${BENCH_WINDOWS_PROGRAM:-$top/build-windows-program/zorvikware.exe}" "$bin/window_clock" "$top" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
