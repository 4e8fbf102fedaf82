#!/bin/sh
# with_xvfb.sh COMMAND...: runs COMMAND on an X server of its own, with
# DISPLAY set to it. The display number is drawn at random from a wide range
# (and drawn again when that one is taken), so that tests started at the same
# moment never race for one, and no test gets the number of a server that
# another test has only just stopped: a client of that number could still
# reach the dying server and be refused.
work=$(mktemp -d) || exit 1
server=
trap '[ -n "$server" ] && kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$work"' EXIT
random_display() {
    od -An -N2 -tu2 /dev/urandom | awk '{ print 1000 + $1 % 30000 }'
}
for attempt in 1 2 3 4 5 6 7 8; do
    number=$(random_display)
    # -noreset: the server stays as it is when its last client goes, so a
    # program started right after another ended does not meet it resetting.
    Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/log" 2>&1 &
    server=$!
    i=0
    while kill -0 $server 2>/dev/null; do
        DISPLAY=:$number xdotool getdisplaygeometry >/dev/null 2>&1 && break 2
        i=$((i + 1))
        if [ $i -gt 100 ]; then
            echo "with_xvfb: the X server on :$number takes no clients: $(cat "$work/log")" >&2
            exit 1
        fi
        sleep 0.1
    done
    # Ended at once: the number is taken (its lock is another server's).
    wait $server 2>/dev/null
    server=
done
if [ -z "$server" ]; then
    echo "with_xvfb: no X server: $(cat "$work/log")" >&2
    exit 1
fi
DISPLAY=:$number
export DISPLAY
"$@"
