#!/bin/sh
# Regenerates the library page fixtures (committed; the build does not run
# this): a few optional libraries, one picture 110 pixels high, one library
# without picture, one with a description longer than the page shows, and
# entries that must not become lines. Needs ImageMagick.
set -eu
here=$(cd "$(dirname "$0")" && pwd)

# put <folder> <entry> <text>
put() {
    mkdir -p "$(dirname "$1/$2")"
    printf '%s' "$3" > "$1/$2"
}

out=$here/fixture
rm -rf "$out"
mkdir -p "$out"
put "$out" readme.txt "Not a library.
"
put "$out" libraries/Beacon.txt "Beacon blinks a light in patterns that you give it as text.
"
convert -size 60x110 gradient:navy-gold -define png:color-type=3 -strip "PNG8:$out/libraries/Beacon.png"
put "$out" libraries/Beacon/Beacon.h "// Beacon
"
put "$out" libraries/Alpha/Alpha.h "// Alpha
"
# A second file of Beacon after another library: Beacon is still listed once.
put "$out" libraries/Beacon/src/pattern.cpp "// pattern
"
long=$(i=0; while [ $i -lt 30 ]; do printf 'Crawl line %02d: steps a motor slowly, one tick at a time.\n' $i; i=$((i + 1)); done)
put "$out" libraries/Crawl.txt "$long"
put "$out" libraries/Crawl/Crawl.h "// Crawl
"
convert -size 30x40 xc:none -fill 'rgba(200,40,40,1)' -draw 'circle 15,20 15,5' -strip "PNG32:$out/libraries/Drift.png"
put "$out" libraries/Drift/Drift.h "// Drift
"
put "$out" libraries/Drift/examples/Wander/Wander.pde "void setup() {}
"
# Differs from Alpha only in letter case: a line of its own.
put "$out" libraries/alpha/alpha.h "// alpha
"
# A picture and a description without a folder of files: not a library.
convert -size 20x20 xc:green -strip "PNG24:$out/libraries/Orphan.png"
put "$out" libraries/Orphan.txt "Orphan has no files.
"
# A release's own library is not offered on the page.
put "$out" 0022/libraries/Versioned/Versioned.h "// Versioned
"
put "$out" examples/Zorvik/Basics/Blink/Blink.pde "void loop() {}
"
cat > "$out/payload.list" <<'LIST'
readme.txt
libraries/Beacon.png
libraries/Beacon.txt
libraries/Beacon/Beacon.h
libraries/Alpha/Alpha.h
libraries/Beacon/src/pattern.cpp
libraries/Crawl.txt
libraries/Crawl/Crawl.h
libraries/Drift.png
libraries/Drift/Drift.h
libraries/Drift/examples/Wander/Wander.pde
libraries/alpha/alpha.h
libraries/Orphan.png
libraries/Orphan.txt
0022/libraries/Versioned/Versioned.h
examples/Zorvik/Basics/Blink/Blink.pde
LIST

# A catalogue with no optional library at all.
out=$here/fixture_empty
rm -rf "$out"
mkdir -p "$out"
put "$out" readme.txt "Not a library.
"
put "$out" libraries/Orphan.txt "Orphan has no files.
"
convert -size 20x20 xc:green -strip "PNG24:$out/libraries/Orphan.png"
put "$out" 0022/libraries/Versioned/Versioned.h "// Versioned
"
cat > "$out/payload.list" <<'LIST'
readme.txt
libraries/Orphan.png
libraries/Orphan.txt
0022/libraries/Versioned/Versioned.h
LIST
