#!/bin/sh
# Runs a command as a PC with its own computer name: a UTS namespace whose host
# name is the first argument. Needs root; exits 77 (skipped) without it.
name="$1"
shift
if ! unshare --uts true 2>/dev/null; then
    echo "skipped: cannot make a UTS namespace here (needs root)" >&2
    exit 77
fi
exec unshare --uts sh -c 'hostname "$0" && exec "$@"' "$name" "$@"
