#!/bin/sh
# Regenerates every derived file of the payload, then puts the finished
# payload in place of payload_files/ in one step:
#
#   - the six tool executables, built with MinGW-w64 from payload_src/tools/
#     as 32-bit programs, which run on every Windows the installer serves
#   - the class archive members {tag}/WINDOWS/processing/..., compiled from
#     the Java sources {tag}/*.java (their rows in payload.list follow)
#   - the wizard and library pictures, drawn by payload_src/pictures/draw.sh
#   - {tag}/WINDOWS/directory_criteria.txt, whose last two lines carry the
#     cksum checksum and size of the release's own Base.class and Editor.class
#
#   scripts/regenerate-payload.sh [source folder]
#
# The source folder (default: payload_files/) holds the files that are not
# derived and payload.list. Needs javac, g++-mingw-w64-i686-posix,
# ImageMagick and fonts-dejavu-core, and gcc-avr with avr-libc to check
# that the cores and sketches build; the normal build needs none of them.
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
src=${1:-$repo/payload_files}
src=$(cd "$src" && pwd)
stage=$(mktemp -d "$repo/build-regenerate.XXXXXX")
trap 'rm -rf "$stage"' EXIT INT TERM
out=$stage/payload
mkdir "$out"
cp -a "$src/." "$out/"

# --- tools ---------------------------------------------------------------
CC=i686-w64-mingw32-gcc-posix
CXX=i686-w64-mingw32-g++-posix
# No time stamp in the executables, so the same sources give the same bytes.
flags="-O2 -s -static -Wall -Wl,--no-insert-timestamp"
tools=$repo/payload_src/tools
for tool in zorvik_post_compile zorvik_reboot zorvik_restart mkdiskimg; do
    $CC $flags -o "$out/$tool.exe" "$tools/$tool.c"
done
$CC $flags -o "$out/zorvik_gateway.exe" "$tools/zorvik_gateway.c" -lws2_32
# The C++ runtime of the posix thread model brings winpthreads, which calls
# GetTickCount64 (Vista on); the installer's own XP fallback stands in for it.
$CC -O2 -Wall -I"$repo" -c -o "$stage/xp_runtime.o" "$repo/program/xp_runtime.c"
$CXX -std=c++17 $flags -o "$out/zorvik.exe" "$tools/zorvik.cpp" "$stage/xp_runtime.o"

# --- pictures ------------------------------------------------------------
sh "$repo/payload_src/pictures/draw.sh" "$out"

# --- class archive members and rules files -------------------------------
# criteria <tag> <Base N1> <Base N2> <Editor N1> <Editor N2>: the release's
# rules; N1/N2 describe the classes as the release ships them.
criteria() {
    tag=$1
    windows=$out/$tag/WINDOWS
    rm -rf "$windows/processing" "$stage/classes"
    mkdir "$stage/classes"
    javac --release 8 -nowarn -encoding US-ASCII -d "$stage/classes" "$out/$tag"/*.java
    cp -R "$stage/classes/processing" "$windows/"

    # The class rows of payload.list follow what javac made, right after the manifest.
    (cd "$out" && find "$tag/WINDOWS/processing" -name '*.class' | LC_ALL=C sort) > "$stage/rows"
    awk -v prefix="$tag/WINDOWS/processing/" -v manifest="$tag/WINDOWS/META-INF/MANIFEST.MF" \
        -v rows="$stage/rows" '
        index($0, prefix) == 1 { next }
        { print }
        $0 == manifest { while ((getline line < rows) > 0) print line }
    ' "$out/payload.list" > "$stage/list"
    mv "$stage/list" "$out/payload.list"

    set -- "$@" $(cksum < "$windows/processing/app/Base.class") \
                $(cksum < "$windows/processing/app/Editor.class")
    # $6 $7: checksum and size of our Base.class; $8 $9: of our Editor.class
    if [ "$7" = "$3" ] || [ "$9" = "$5" ]; then
        echo "regenerate-payload: $tag: a class has the size of the release's own" >&2
        exit 1
    fi
    {
        printf '%s\n' file:arduino.exe file:rxtxSerial.dll file:cygwin1.dll file:lib/core.jar \
            file:lib/RXTXcomm.jar file:lib/core.jar file:lib/keywords.txt \
            file:hardware/arduino/boards.txt dir:hardware/arduino/cores dir:libraries \
            dir:hardware/tools/avr/bin dir:reference dir:examples
        printf 'zipcksum:lib/pde.jar %s %s %s %s processing/app/Base.class\n' "$2" "$3" "$6" "$7"
        printf 'zipcksum:lib/pde.jar %s %s %s %s processing/app/Editor.class\n' "$4" "$5" "$8" "$9"
        printf '\n'
    } > "$windows/directory_criteria.txt"
    echo "$tag: Base.class $6 $7, Editor.class $8 $9"
}
criteria 0022 2140901068 37991 128901874 38274
criteria 1.0-rc1 905554177 38379 1658854732 38988

# Only one release may pass for a folder: our classes differ in size.
b0=$(wc -c < "$out/0022/WINDOWS/processing/app/Base.class")
b1=$(wc -c < "$out/1.0-rc1/WINDOWS/processing/app/Base.class")
e0=$(wc -c < "$out/0022/WINDOWS/processing/app/Editor.class")
e1=$(wc -c < "$out/1.0-rc1/WINDOWS/processing/app/Editor.class")
if [ "$b0" = "$b1" ] || [ "$e0" = "$e1" ]; then
    echo "regenerate-payload: the two releases' Base.class or Editor.class have one size" >&2
    exit 1
fi

# --- every listed file exists and every file is listed ------------------
(cd "$out" && find . -type f ! -name payload.list | sed 's|^\./||' | LC_ALL=C sort) > "$stage/files"
grep -v '^$' "$out/payload.list" | LC_ALL=C sort > "$stage/listed"
if ! cmp -s "$stage/files" "$stage/listed"; then
    echo "regenerate-payload: payload.list and the files differ:" >&2
    diff "$stage/listed" "$stage/files" >&2 || true
    exit 1
fi
echo "$(wc -l < "$stage/listed") entries"

# --- the C and C++ sources build (needs gcc-avr and avr-libc) ------------
if command -v avr-gcc > /dev/null 2>&1; then
    bash "$repo/payload_src/check-sketches.sh" "$out"
else
    echo "regenerate-payload: no avr-gcc, cores and sketches not built (apt-get install gcc-avr avr-libc)" >&2
fi

# --- into place ----------------------------------------------------------
old=$stage/old
if [ -d "$repo/payload_files" ]; then
    mv "$repo/payload_files" "$old"
fi
mv "$out" "$repo/payload_files"
echo "payload_files/ regenerated"
