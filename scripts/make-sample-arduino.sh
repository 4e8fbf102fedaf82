#!/bin/sh
# Makes a sample Arduino folder of one supported release, for tests,
# demonstrations and a first try of the installer:
#   scripts/make-sample-arduino.sh [--real-size] <release tag> <new folder>
# for example: scripts/make-sample-arduino.sh 0022 /tmp/arduino-0022
# The folder gets the files and folders that the release rules ask for, and a
# lib/pde.jar holding the payload's replacement classes of that release
# (the state after an install) among other members. With --real-size the
# archive is padded with filler members to the size of an editor's real one
# (900 members, about 3.6 MB), for benchmarks. Needs zip.
set -e
usage() {
    echo "usage: $0 [--real-size] <release tag> <new folder>" >&2
    exit 2
}
real_size=0
if [ "$1" = --real-size ]; then
    real_size=1
    shift
fi
[ $# -eq 2 ] || usage
tag=$1
dest=$2
top=$(cd "$(dirname "$0")/.." && pwd)
classes=$top/payload_files/$tag/WINDOWS
if [ ! -f "$classes/directory_criteria.txt" ]; then
    echo "$0: no release \"$tag\" in payload_files/" >&2
    exit 1
fi
if [ -e "$dest" ] && [ -n "$(ls -A "$dest" 2>/dev/null)" ]; then
    echo "$0: $dest exists and is not empty" >&2
    exit 1
fi
command -v zip >/dev/null || { echo "$0: zip is needed" >&2; exit 1; }

mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

cd "$dest"
mkdir -p lib hardware/arduino/cores/arduino hardware/tools/avr/bin libraries reference examples/1.Basics/Blink
printf 'sample Arduino %s editor (not a real program)\n' "$tag" > arduino.exe
printf 'sample serial library\n' > rxtxSerial.dll
printf 'sample runtime library\n' > cygwin1.dll
printf 'setup\tKEYWORD2\nloop\tKEYWORD2\n' > lib/keywords.txt
cat > hardware/arduino/boards.txt <<'BOARDS'
# Sample board list of the Arduino folder
sample.name=Sample Board
sample.upload.protocol=stk500
sample.upload.maximum_size=14336
sample.build.mcu=atmega168
sample.build.f_cpu=16000000L
sample.build.core=arduino
BOARDS
printf '/* sample core */\n' > hardware/arduino/cores/arduino/main.cpp
printf '<html><body>Sample reference</body></html>\n' > reference/index.html
printf 'void setup() {}\nvoid loop() {}\n' > examples/1.Basics/Blink/Blink.pde

# Two small archives, then the editor's archive with its classes.
mkdir -p "$stage/core/processing/core" "$stage/rxtx/gnu/io"
printf 'sample core class\n' > "$stage/core/processing/core/PApplet.class"
printf 'sample serial class\n' > "$stage/rxtx/gnu/io/CommPort.class"
(cd "$stage/core" && zip -q -r -X "$dest/lib/core.jar" processing)
(cd "$stage/rxtx" && zip -q -r -X "$dest/lib/RXTXcomm.jar" gnu)

mkdir -p "$stage/pde"
(cd "$classes" && find META-INF processing -type f 2>/dev/null) | while IFS= read -r member; do
    mkdir -p "$stage/pde/$(dirname "$member")"
    cp "$classes/$member" "$stage/pde/$member"
done
mkdir -p "$stage/pde/processing/app/tools"
printf 'sample tool class\n' > "$stage/pde/processing/app/tools/Sample.class"
printf 'Sample editor archive for Arduino %s\n' "$tag" > "$stage/pde/processing/app/about.txt"
if [ $real_size -eq 1 ]; then
    # Filler members of 5,500 characters each from a fixed pseudo-random
    # sequence: they deflate to about 4.2 KB, as the editor's classes do.
    have=$(cd "$stage/pde" && find META-INF processing -type f | wc -l)
    mkdir -p "$stage/pde/processing/app/filler"
    LC_ALL=C awk -v count=$((900 - have)) -v folder="$stage/pde/processing/app/filler" 'BEGIN {
        digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
        state = 12345
        for (f = 1; f <= count; f++) {
            name = sprintf("%s/Filler%03d.class", folder, f)
            line = ""
            for (i = 1; i <= 5500; i++) {
                state = (state * 69069 + 1) % 4294967296
                line = line substr(digits, int(state / 67108864) + 1, 1)
                if (i % 75 == 0) {
                    print line > name
                    line = ""
                }
            }
            close(name)
        }
    }'
fi
(cd "$stage/pde" && zip -q -r -X "$dest/lib/pde.jar" META-INF processing)
echo "$dest"
