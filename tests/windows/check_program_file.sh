#!/bin/sh
# What the Windows program file says of itself, read with objdump, wrestool
# and xmllint:
#   - its machine: PE32 (i386) for i686, the shipped 32-bit program; PE32+
#     (x86-64) for x86_64; a subsystem version that XP loads;
#   - stripped: no debug sections and no symbol table;
#   - its manifest, which must be MANIFEST byte for byte and well-formed XML:
#     elevation for an administrator (highestAvailable), the Windows releases
#     Vista to 10, Common Controls 6, and no DPI awareness;
#   - its VERSIONINFO: version 0.99 (0,99,0,0), an application, and the texts
#     that Explorer's Details and the elevation prompt show.
#   check_program_file.sh PROGRAM.exe i686|x86_64 MANIFEST
# Exits 77 when the program was not built.
set -eu
exe=$1 arch=$2 manifest=$3
[ -f "$exe" ] || { echo "check_program_file: SKIPPED: no $exe (scripts/windows-build.sh builds it)"; exit 77; }
for tool in wrestool xmllint strings od; do
    command -v "$tool" >/dev/null 2>&1 ||
        { echo "check_program_file: $tool is missing (Debian: icoutils, libxml2-utils, binutils)" >&2; exit 1; }
done
objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump) ||
    { echo "check_program_file: no objdump" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
errors=0
problem() {
    echo "check_program_file: $exe: $*" >&2
    errors=$((errors + 1))
}

# ---------------------------------------------------------------- the machine
# The last is the newest subsystem version that the oldest Windows of that
# machine loads: 5.1 (XP), 5.2 (XP x64); with a newer one the file does not
# start there.
case $arch in
    i686) format=pei-i386 magic='010b	(PE32)' oldest=501 ;;
    x86_64) format=pei-x86-64 magic='020b	(PE32+)' oldest=502 ;;
    *) echo "check_program_file: unknown architecture $arch" >&2; exit 2 ;;
esac
"$objdump" -p "$exe" >"$work/headers"
grep -q "file format $format\$" "$work/headers" || problem "not $format: $(grep 'file format' "$work/headers")"
grep -q "^Magic[[:space:]]*$magic" "$work/headers" || problem "no magic $magic: $(grep '^Magic' "$work/headers")"
subsystem=$(awk '$1 == "MajorSubsystemVersion" { major = $2 } $1 == "MinorSubsystemVersion" { minor = $2 }
    END { print major * 100 + minor }' "$work/headers")
[ "$subsystem" -le "$oldest" ] || problem "subsystem version $subsystem (major * 100 + minor) is newer than $oldest"

# ------------------------------------------------------------------ stripped
"$objdump" -h "$exe" >"$work/sections"
if grep -q ' \.debug' "$work/sections"; then
    problem "carries debug sections: $(grep -o '\.debug[a-z_]*' "$work/sections" | tr '\n' ' ')"
fi
"$objdump" -t "$exe" | grep -qx 'no symbols' || problem "carries a symbol table"

# ------------------------------------------------------------------ manifest
if ! wrestool -x --raw -t24 -n1 -o "$work/manifest.xml" "$exe" 2>"$work/wrestool.log" || [ ! -s "$work/manifest.xml" ]; then
    problem "no manifest (resource 1 of type 24): $(cat "$work/wrestool.log")"
else
    cmp -s "$work/manifest.xml" "$manifest" || problem "its manifest is not $manifest"
    if xmllint --noout "$work/manifest.xml" 2>"$work/xmllint.log"; then
        # The value of an XPath expression; the manifest's namespaces are
        # matched by local name.
        value() { xmllint --xpath "$1" "$work/manifest.xml" 2>/dev/null || true; }
        el() { printf "//*[local-name()='%s']" "$1"; }
        level=$(value "string($(el requestedExecutionLevel)/@level)")
        [ "$level" = highestAvailable ] || problem "execution level \"$level\", not highestAvailable"
        # Vista, 7, 8, 8.1 and 10 (which 11 reports too), in any order.
        ids=$(value "$(el supportedOS)/@Id" | sed 's/^ *Id="\(.*\)"$/\1/' | tr 'A-F' 'a-f' | sort | tr '\n' ' ')
        expected="{1f676c76-80e1-4239-95bb-83d0f6d0da78} {35138b9a-5d96-4fbd-8e2d-a2440225f93a} {4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38} {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a} {e2011457-1546-43c5-a5fe-008deee3d3f0} "
        [ "$ids" = "$expected" ] || problem "supportedOS ${ids:-none}, not Vista, 7, 8, 8.1 and 10"
        controls="$(el dependentAssembly)$(el assemblyIdentity)[@name='Microsoft.Windows.Common-Controls']"
        [ "$(value "string($controls/@version)") $(value "string($controls/@publicKeyToken)")" = \
            "6.0.0.0 6595b64144ccf1df" ] || problem "no dependency on Common Controls 6.0.0.0"
        aware=$(value "count($(el dpiAware) | $(el dpiAwareness))")
        [ "$aware" = 0 ] || problem "declares DPI awareness"
    else
        problem "its manifest is no well-formed XML: $(cat "$work/xmllint.log")"
    fi
fi

# --------------------------------------------------------------- VERSIONINFO
if ! wrestool -x --raw -t16 -n1 -o "$work/version.res" "$exe" 2>"$work/wrestool.log" || [ ! -s "$work/version.res" ]; then
    problem "no VERSIONINFO (resource 1 of type 16): $(cat "$work/wrestool.log")"
else
    # The fixed part follows its signature FEEF04BD: structure version, file
    # version (high, low word pairs), product version, flags mask, flags,
    # system, type. 0.99 is 0x63 in the high pair's low word.
    fixed=$(od -An -tx4 -v "$work/version.res" | tr -s ' \n' '  ' |
        sed -n 's/.*feef04bd \([0-9a-f]*\) \([0-9a-f]*\) \([0-9a-f]*\) \([0-9a-f]*\) \([0-9a-f]*\) [0-9a-f]* [0-9a-f]* [0-9a-f]* \([0-9a-f]*\).*/\2 \3 \4 \5 \6/p')
    [ "$fixed" = "00000063 00000000 00000063 00000000 00000001" ] ||
        problem "fixed version part \"$fixed\", not file and product version 0,99,0,0 of an application"
    # The texts are UTF-16: each key is followed by its value.
    strings -e l -n 2 "$work/version.res" >"$work/version.txt"
    while IFS='|' read -r key expected; do
        found=$(awk -v key="$key" 'previous == key { print; exit } { previous = $0 }' "$work/version.txt")
        [ "$found" = "$expected" ] || problem "VERSIONINFO $key is \"$found\", not \"$expected\""
    done <<'TEXTS'
FileDescription|Zorvikware 0.99 Installer
ProductName|Zorvikware
FileVersion|0.99
ProductVersion|0.99
OriginalFilename|zorvikware.exe
LegalCopyright|Copyright (C) 2026 Zorvik Labs
TEXTS
fi

[ "$errors" -eq 0 ] || exit 1
echo "check_program_file: $exe: $format, stripped, manifest and VERSIONINFO as they should be"
