#!/bin/bash
# Draws a browser seat at the device sizes, in both skins, into docs/images
# (browser-seat-SKIN-WIDTHxHEIGHT.png): the real server on a copy of the sample
# classroom, Chromium under Xvfb.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$("$source_dir/tools/setup.sh" | tail -n 1)"

xvfb-run -a -s "-screen 0 2000x1300x24" /usr/bin/python3 "$source_dir/tests/server/browser_seats.py" \
    --server "$build_dir/server/tavoro-server" --mailpc "$build_dir/tests/mail/mailpc" \
    --with-hostname "$source_dir/tests/with-hostname.sh" --classroom "$source_dir/classroom/data" \
    --room-command "$build_dir/cli/tavoro-room" --screenshots "$source_dir/docs/images"
