#!/bin/sh
# The Windows program is one file that a user can copy onto any Windows from
# XP SP3 on: every function that it imports must be listed in TABLE, which
# names its DLL (one that Windows ships) and the first Windows release that
# has it, and that release must be XP SP3 or older. Anything else fails: an
# import by ordinal, a function or DLL missing from the table, a newer one.
#   check_imports.sh [--listed-only] PROGRAM.exe TABLE
# --listed-only judges only the functions that TABLE lists and lets others
# pass: for the payload's tools, whose own calls the table does not hold but
# whose static runtimes could bring in the newer ones it names.
# Exits 77 when the program was not built (no prefix of FLTK, libzip, libpng).
set -eu
listed_only=0
if [ "$1" = --listed-only ]; then
    listed_only=1
    shift
fi
exe=$1
table=$2
[ -f "$exe" ] || { echo "check_imports: SKIPPED: no $exe (scripts/windows-build.sh builds it)"; exit 77; }
[ -f "$table" ] || { echo "check_imports: no table $table" >&2; exit 1; }
objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump) ||
    { echo "check_imports: no objdump" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$objdump" -p "$exe" >"$work/dump"

# One line per import: DLL (lower case) and function, or "#ordinal N".
awk '
    /^[[:space:]]*DLL Name:/ { dll = tolower($3); next }
    dll != "" && /^[[:space:]]*$/ { dll = ""; next }
    dll != "" && /Hint\/Ord/ { next }
    dll != "" && $1 ~ /^[0-9a-f]+$/ {
        if (NF >= 3) print dll, $3
        else print dll, "#ordinal", $2
    }' "$work/dump" >"$work/imports"
[ -s "$work/imports" ] || { echo "check_imports: objdump finds no import in $exe" >&2; exit 1; }

# Releases from old to new; XP SP3 is the last one allowed.
awk -v releases="2000 xp xp-sp2 xp-sp3 vista 7 8 8.1 10 11" -v last=xp-sp3 -v listed_only=$listed_only '
    BEGIN {
        n = split(releases, order, " ")
        for (i = 1; i <= n; i++) rank[order[i]] = i
    }
    FNR == NR {
        if ($0 ~ /^[[:space:]]*(#|$)/) next
        if (NF != 3 || !($3 in rank)) { printf "check_imports: bad table line %d: %s\n", FNR, $0; bad = 1; next }
        minimum[tolower($2) " " $1] = $3
        next
    }
    {
        key = $1 " " $2
        if ($2 == "#ordinal") { printf "  %s: ordinal %s (not in the table)\n", $1, $3; bad = 1 }
        else if (!(key in minimum)) { if (listed_only) count++; else { printf "  %s %s: not in the table\n", $1, $2; bad = 1 } }
        else if (rank[minimum[key]] > rank[last]) { printf "  %s %s: needs Windows %s\n", $1, $2, minimum[key]; bad = 1 }
        else count++
    }
    END {
        if (bad) exit 1
        printf "check_imports: %d imports, none newer than Windows XP SP3\n", count
    }' "$table" "$work/imports" >"$work/report" || {
    echo "check_imports: $exe imports what Windows XP SP3 may not have:" >&2
    cat "$work/report" >&2
    exit 1
}
cat "$work/report"
