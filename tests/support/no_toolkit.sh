#!/bin/sh
# no_toolkit.sh WITH -- FILE...: fails when a FILE (a program or a static
# library) defines or needs a symbol of the toolkit (FLTK's classes and
# functions, Fl_... and fl_...), naming the file and the first such symbol;
# fails too when WITH, a file that does use the toolkit, shows none, as then
# the check would see nothing anywhere.
set -u
toolkit_symbols() {
    nm -C "$1" 2>/dev/null | grep -E '(^|[ :(])(Fl_[A-Za-z_]+|Fl::|fl_[a-z_]+)' | head -n 1
}
with=$1
shift
[ "${1:-}" = -- ] && shift
[ -n "$(toolkit_symbols "$with")" ] || { echo "no_toolkit: no toolkit symbol in $with, which uses it" >&2; exit 1; }
status=0
for file in "$@"; do
    [ -f "$file" ] || { echo "no_toolkit: no file $file" >&2; status=1; continue; }
    found=$(toolkit_symbols "$file")
    if [ -n "$found" ]; then
        echo "no_toolkit: $file links the toolkit: $found" >&2
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "no_toolkit: $# files without the toolkit"
exit $status
