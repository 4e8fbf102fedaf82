#!/bin/sh
# with_xvfb.sh COMMAND...: runs COMMAND on an X server of its own. Xvfb picks
# a free display itself (-displayfd), so tests started at the same moment
# never race for one, as they can with xvfb-run -a.
work=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$work"' EXIT
i=0
until [ -s "$work/display" ] && DISPLAY=:$(head -n 1 "$work/display") xdotool getdisplaygeometry >/dev/null 2>&1; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 $server 2>/dev/null; then
        echo "with_xvfb: no X server: $(cat "$work/log")" >&2
        exit 1
    fi
    sleep 0.1
done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
"$@"
