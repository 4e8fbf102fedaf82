# Shared by the scripts that run the Windows program under Wine from the
# command line (names_wine.sh, unattended_wine.sh): their skip and fail, and
# the check for the program, Wine and the tools they need. Sourced by sh or
# bash scripts that set script (for their messages), exe and work; fail names
# the case in case_name, where the script sets one, and shows the ends of
# $work/out and $work/err.

skip() {
    echo "$script: SKIPPED: $*" >&2
    exit 77
}
fail() {
    echo "$script: FAIL${case_name:+ ($case_name)}: $*" >&2
    [ -s "$work/out" ] && sed 's/^/stdout: /' "$work/out" | tail -n 5 >&2
    [ -s "$work/err" ] && sed 's/^/stderr: /' "$work/err" >&2
    exit 1
}

# Skips the script unless the program and Wine are there; fails it when one
# of the tools it names is missing.
need_program_wine_and() {
    [ -f "$exe" ] || skip "no Windows program $exe (scripts/windows-build.sh builds it)"
    for tool in wine wineserver; do
        command -v "$tool" >/dev/null || skip "$tool is missing"
    done
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is missing"
    done
}
