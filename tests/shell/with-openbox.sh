#!/bin/sh
# Runs a command on the current X display with openbox managing its windows:
# starts openbox, waits until it has taken the display, runs the command,
# then ends openbox. The command's exit code is the script's.
openbox --sm-disable &
openbox_pid=$!
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$openbox_pid" 2>/dev/null; then
        echo "openbox did not start on $DISPLAY" >&2
        kill "$openbox_pid" 2>/dev/null
        exit 1
    fi
    sleep 0.1
done
"$@"
status=$?
kill "$openbox_pid"
wait "$openbox_pid" 2>/dev/null
exit "$status"
