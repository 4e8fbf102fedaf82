#!/bin/sh
# Each broken payload folder must fail the generator with a message that
# names the file at fault; a sound one must pass.
gen=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
passed=0

# setup_case <name>: a sound folder with two listed files
setup_case() {
    dir="$work/$1"
    mkdir -p "$dir/sub"
    printf 'a' > "$dir/a.txt"
    printf 'b' > "$dir/sub/b.txt"
    printf 'a.txt\nsub/b.txt\n' > "$dir/payload.list"
}

# expect_fault <case> <text the message must hold>
expect_fault() {
    if out=$("$gen" "$dir" "$work/out-$1" 2>&1); then
        echo "FAIL $1: the generator accepted the folder"; failed=$((failed + 1))
    elif ! printf '%s' "$out" | grep -qF -- "$2"; then
        echo "FAIL $1: message does not name \"$2\": $out"; failed=$((failed + 1))
    else
        echo "ok   $1: $out" | head -n 1; passed=$((passed + 1))
    fi
}

setup_case sound
if "$gen" "$dir" "$work/out-sound" && [ -s "$work/out-sound/catalogue.cxx" ]; then
    passed=$((passed + 1))
else
    echo "FAIL sound: a sound folder was refused"; failed=$((failed + 1))
fi

setup_case missing; printf 'a.txt\nsub/b.txt\ngone.txt\n' > "$dir/payload.list"
expect_fault missing "gone.txt"
setup_case unlisted; printf 'c' > "$dir/sub/extra.txt"
expect_fault unlisted "sub/extra.txt"
setup_case repeated; printf 'a.txt\nsub/b.txt\na.txt\n' > "$dir/payload.list"
expect_fault repeated "a.txt"
for bad in '/a.txt' 'sub/' 'sub//b.txt' 'sub/../a.txt' './a.txt' 'sub/./b.txt' 'sub/.' 'C:/a.txt' 'sub\b.txt' "$(printf 'a\001.txt')"; do
    setup_case invalid; printf 'a.txt\nsub/b.txt\n%s\n' "$bad" > "$dir/payload.list"
    # refused for its name, not merely as a file that is missing
    expect_fault "invalid name $bad" "\"$bad\": name"
done
setup_case nolist; rm "$dir/payload.list"
expect_fault nolist "payload.list"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
