#!/bin/bash
# Builds the payload's C and C++ sources with avr-gcc (Debian's gcc-avr and
# avr-libc): the cores for every chip, USB type and release, then every
# example sketch against them. Prints one line per problem; exits 1 if any.
#
#   check-sketches.sh <payload folder>
P=$(cd "$1" && pwd)
A=$(mktemp -d)
trap 'rm -rf "$A"' EXIT
build() { mcu=$1; usb=$2; ard=$3; out=$A/$mcu-$usb-$ard; mkdir -p $out
  for f in $P/cores/zorvik/*.c $P/cores/zorvik/*.cpp $P/cores/$usb/*.c $P/cores/$usb/*.cpp; do
    [ -f "$f" ] || continue
    case $f in *.c) cc="avr-gcc -std=gnu99";; *) cc="avr-g++ -fno-exceptions";; esac
    $cc -c -Os -Wall -ffunction-sections -fdata-sections -mmcu=$mcu -DF_CPU=16000000L -DARDUINO=$ard -I$P/cores/zorvik -I$P/cores/$usb $f -o $out/$(basename $f).o 2> $out/$(basename $f).err || { echo "FAIL $mcu $usb $ard $f"; grep error $out/$(basename $f).err | head -3; }
    grep -q warning $out/$(basename $f).err && { echo "WARN $mcu $usb $ard $f"; grep warning $out/$(basename $f).err | head -2; }
  done
  avr-ar rcs $out/core.a $out/*.o
}
main() {
for mcu in at90usb162 atmega32u4 at90usb646 at90usb1286; do for usb in usb_serial usb_hid usb_midi usb_disk usb_hid_old usb_disk_old; do for a in 22 100; do build $mcu $usb $a; done; done; done
link_sketch() { sk=$1; usb=$2; ard=$3; d=$4; mcu=atmega32u4; core=$A/$mcu-$usb-$ard/core.a; out=$A/sk-$ard-$usb; mkdir -p $out
  name=$(basename "$sk" .pde); extra=""
  for f in $d/*.cpp $d/utility/*.c; do [ -f "$f" ] || continue; case $f in *.c) l=c;; *) l=c++;; esac
     avr-g++ -x $l -c -Os -Wall -mmcu=$mcu -DF_CPU=16000000L -DARDUINO=$ard -I$P/cores/zorvik -I$P/cores/$usb -I$d $f -o $out/lib_$(basename $f).o 2>$out/$name.lib.err || { echo "LIBFAIL $f"; grep error $out/$name.lib.err | head -3; return 1; }
     grep -q warning $out/$name.lib.err && { echo "LIBWARN $f"; grep warning $out/$name.lib.err | head -3; }
     extra="$extra $out/lib_$(basename $f).o"; done
  avr-g++ -x c++ -include WProgram.h -c -Os -Wall -mmcu=$mcu -DF_CPU=16000000L -DARDUINO=$ard -I$P/cores/zorvik -I$P/cores/$usb -I$d "$sk" -o $out/$name.o 2> $out/$name.err || { echo "FAIL $sk ($usb)"; grep error $out/$name.err | head -3; return 1; }
  grep -q warning $out/$name.err && { echo "WARN $sk"; grep warning $out/$name.err | head -3; }
  avr-gcc -Os -Wl,--gc-sections -mmcu=$mcu -o $out/$name.elf $out/$name.o $extra $core -lm 2> $out/$name.lerr || { echo "LINKFAIL $sk ($usb)"; grep -v '^/usr' $out/$name.lerr | head -5; return 1; }
  echo "ok $name"
}
usbfor() { case "$1" in *USB_Keyboard*|*USB_Mouse*|*TypeOnComputer*) echo usb_hid;; *USB_MIDI*) echo usb_midi;; *USB_Disk*) echo usb_disk;; *) echo usb_serial;; esac; }
for a in 22 100; do
  for d in $P/libraries/*/; do d=${d%/}; for sk in $d/examples/*/*.pde; do link_sketch "$sk" $(usbfor "$sk") $a $d; done; done
  for sk in $P/examples/Zorvik/*/*/*.pde; do link_sketch "$sk" $(usbfor "$sk") $a /nonexistent; done
done
for d in $P/0022/libraries/*/; do d=${d%/}; for sk in $d/examples/*/*.pde; do link_sketch "$sk" usb_serial 22 $d; done; done
for d in $P/1.0-rc1/libraries/*/; do d=${d%/}; for sk in $d/examples/*/*.pde; do link_sketch "$sk" usb_serial 100 $d; done; done
for sk in $P/0022/examples/*/*/*.pde; do link_sketch "$sk" usb_serial 22 /nonexistent; done
for sk in $P/1.0-rc1/examples/*/*/*.pde; do link_sketch "$sk" usb_serial 100 /nonexistent; done
}
main > "$A/log" 2>&1
built=$(grep -c '^ok' "$A/log")
if grep -v '^ok' "$A/log"; then
    echo "check-sketches: problems above ($built sketches built)" >&2
    exit 1
fi
echo "check-sketches: cores and $built sketches build without a warning"
