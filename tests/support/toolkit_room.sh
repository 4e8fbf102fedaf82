#!/bin/sh
# toolkit_room.sh SOURCE CXX: fails when a source file of the program outside
# the window's room (SOURCE/ui/) includes the toolkit (FLTK's FL/ headers),
# directly on any line, or through the headers it includes as the compiler
# CXX reads them; names the file and the toolkit header. Fails too when no
# file of ui/ includes the toolkit, as then the check would see nothing
# anywhere. The tests and the benchmark, which drive and measure the
# window, are no room of the program's.
set -u
src=$1
cxx=$2
cd "$src" || exit 1

sources() {
    find . -path ./tests -prune -o -path ./bench -prune -o -path ./payload_files -prune -o \
        -path ./payload_src -prune -o -path './build*' -prune -o -path ./.git -prune -o \
        -type f \( -name '*.cxx' -o -name '*.h' -o -name '*.c' -o -name '*.S' \) -print | sed 's#^\./##' | sort
}

# A line that includes a toolkit header, in any branch of the file.
direct() {
    grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]FL/' "$1" | head -n 1
}

# The toolkit header that the file reaches through what it includes, as the
# preprocessor of this machine sees it (headers it lacks, such as windows.h,
# count as found).
reached() {
    case $1 in
        *.c) set -- "$1" -x c ;;
        *.S) set -- "$1" -x assembler-with-cpp ;;
        *) set -- "$1" -x c++ -std=c++17 ;;
    esac
    file=$1
    shift
    "$cxx" "$@" -M -MG -I. "$file" 2>/dev/null | tr ' \\' '\n\n' | grep -E '(^|/)FL/' | head -n 1
}

[ -n "$(for f in ui/*.cxx; do direct "$f"; done)" ] ||
    { echo "toolkit_room: no file of ui/ includes the toolkit" >&2; exit 1; }

status=0
count=0
for file in $(sources); do
    case $file in ui/*) continue ;; esac
    count=$((count + 1))
    line=$(direct "$file")
    if [ -n "$line" ]; then
        echo "toolkit_room: $file includes the toolkit outside ui/: line ${line%%:*}: ${line#*:}" >&2
        status=1
        continue
    fi
    header=$(reached "$file")
    if [ -n "$header" ]; then
        echo "toolkit_room: $file reaches the toolkit outside ui/ through its includes: $header" >&2
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "toolkit_room: $count files outside ui/ include no toolkit header"
exit $status
