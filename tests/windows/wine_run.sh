#!/bin/sh
# Runs a Windows console program under Wine, headless, in a private prefix.
#   wine_run.sh <prefix folder> --init            makes the prefix
#   wine_run.sh <prefix folder> <program.exe> ...  runs the program, exits with its status
#   wine_run.sh <prefix folder> --version V [<program.exe> ...]
#                                                  the same with Wine reporting release V
#                                                  (winxp, win7, win10, ...) from then on
# Waits for the prefix's wineserver to end, so nothing of Wine outlives the step.
set -u
prefix=$1
shift
case $prefix in
    /*) ;;
    *) prefix=$(pwd)/$prefix ;;
esac
# The 32-bit Windows of the shipped program unless ZW_WINE_ARCH says win64.
export WINEPREFIX="$prefix" WINEARCH=${ZW_WINE_ARCH:-win32} WINEDEBUG=-all
# Wine links the user's documents and other folders to $HOME and puts menu
# entries below it: a home of its own beside the prefix keeps all that in the
# build folder.
export HOME="$prefix.home"
mkdir -p "$HOME"
# No Mono or Gecko install prompts, no menu entries, and no window: console
# programs need no X.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME

# Debian's wineserver keeps its socket in a folder wine-XXXXXX of the
# temporary folder, named in the prefix's file "wineserver", and leaves it
# behind; once the server has ended, that folder goes.
remove_server_folder() {
    name=$(cat "$prefix/wineserver" 2>/dev/null || true)
    case $name in
        wine-??????) rm -rf "${TMPDIR:-/tmp}/$name" ;;
    esac
}

if [ "${1:-}" = --init ]; then
    # A fresh prefix every time, so that no run sees what an earlier one installed.
    if [ -d "$prefix" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w
        remove_server_folder
        rm -rf "$prefix" "$HOME"
        mkdir -p "$HOME"
    fi
    mkdir -p "$prefix"
    wine wineboot --init >/dev/null 2>&1
    wineserver -w
    remove_server_folder
    if [ ! -f "$prefix/system.reg" ] || [ ! -d "$prefix/drive_c/windows/inf" ]; then
        echo "wine_run: the Wine prefix $prefix was not made" >&2
        exit 1
    fi
    # A share for the tests: Wine takes \\zwhost\zwshare\ to be this folder.
    mkdir -p "$prefix/dosdevices/unc/zwhost/zwshare"
    exit 0
fi

if [ "${1:-}" = --version ]; then
    # winecfg sets what RtlGetVersion and the registry's CurrentVersion give
    # (the registry's Version value alone changes only the first). Without a
    # display, and ended before the program starts, so that the program does
    # not meet a desktop process that has none.
    wine winecfg -v "$2" >/dev/null 2>&1 || { echo "wine_run: winecfg -v $2 failed" >&2; exit 1; }
    wineserver -w
    remove_server_folder
    shift 2
    [ $# -gt 0 ] || exit 0
fi
wine "$@"
status=$?
wineserver -w
remove_server_folder
exit $status
