#!/bin/sh
# The Windows program is one file that a user can copy anywhere: it may
# import only DLLs that come with Windows itself, none of the compiler's
# runtime or of the libraries it is built from.
#   check_imports.sh PROGRAM.exe
# Exits 77 when the program was not built (no prefix of FLTK, libzip, libpng).
set -eu
exe=$1
[ -f "$exe" ] || { echo "check_imports: SKIPPED: no $exe"; exit 77; }
objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump) ||
    { echo "check_imports: no objdump" >&2; exit 1; }
imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$imports" ] || { echo "check_imports: objdump finds no imported DLL in $exe" >&2; exit 1; }
# Windows's own, as of XP: the native layer under the kernel (the file
# layer's relative opens), kernel, window and drawing, shell, security, COM,
# common controls, sockets, the C runtime, and device installation.
system="ntdll kernel32 user32 gdi32 advapi32 shell32 ole32 oleaut32 comctl32 comdlg32 ws2_32 msvcrt
        msimg32 imm32 winspool.drv setupapi newdev cfgmgr32"
bad=
for dll in $imports; do
    name=$(printf '%s' "$dll" | tr 'A-Z' 'a-z')
    name=${name%.dll}
    case " $(echo $system) " in
        *" $name "*) ;;
        *) bad="$bad $dll" ;;
    esac
done
if [ -n "$bad" ]; then
    echo "check_imports: $exe imports DLLs that Windows does not ship:$bad" >&2
    exit 1
fi
echo "check_imports: $exe imports only system DLLs:" $imports
