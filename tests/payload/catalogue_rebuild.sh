#!/bin/sh
# catalogue_rebuild.sh <source folder> <CMake generator>: a payload file that
# is touched without a change compiles and links nothing, and the generator
# then does not run again on the next build; a changed file reaches the
# program.
top=$1
generator=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
src=$work/src
mkdir -p "$src/payload/sub" "$src/include/payload"
cp "$top/payload/catalogue.h" "$src/include/payload/"
printf 'first' > "$src/payload/sub/a.txt"
printf 'b' > "$src/payload/b.txt"
printf 'sub/a.txt\nb.txt\n' > "$src/payload/payload.list"
cat > "$src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(catalogue_rebuild LANGUAGES C CXX ASM)
set(CMAKE_CXX_STANDARD 17)
list(APPEND CMAKE_MODULE_PATH "$top/cmake")
include(Catalogue)
include(HostTool)
zw_add_catalogue(catalogue \${CMAKE_CURRENT_SOURCE_DIR}/payload)
target_include_directories(catalogue PRIVATE \${CMAKE_CURRENT_SOURCE_DIR}/include)
add_executable(first_entry first_entry.cxx)
target_include_directories(first_entry PRIVATE \${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(first_entry PRIVATE catalogue)
CMAKE
cat > "$src/first_entry.cxx" <<'CXX'
#include <stdio.h>
#include "payload/catalogue.h"
int main() { return fwrite(payload_data[0], 1, payload_sizes[0], stdout) == payload_sizes[0] ? 0 : 1; }
CXX

failed=0
fail() {
    echo "FAIL $1"; failed=1
}
build() {
    cmake --build "$work/build" > "$work/log" 2>&1 || { cat "$work/log"; fail "build: $1"; }
}

cmake -G "$generator" -S "$src" -B "$work/build" > "$work/log" 2>&1 || { cat "$work/log"; exit 1; }
build first
[ "$("$work/build/first_entry")" = first ] || fail "the first build does not hold the entry"

sleep 1
touch "$src/payload/sub/a.txt"
build touched
grep -E "Building|Linking" "$work/log" && fail "a touched file compiled or linked again"
build again
grep "Generating payload catalogue" "$work/log" && fail "the generator ran again on the next build"

# Same size, other bytes: only the embedded bytes change.
printf 'Fixed' > "$src/payload/sub/a.txt"
build changed
[ "$("$work/build/first_entry")" = Fixed ] || fail "a changed file did not reach the program"
[ $failed -eq 0 ] && echo "ok"
exit $failed
