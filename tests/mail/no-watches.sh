#!/bin/sh
# Runs a command that the file system tells of no change, as a PC on a share
# that reports nothing: a user namespace of its own whose inotify watches are
# limited to none, so that every watch it asks for is refused. Needs user
# namespaces; exits 77 (skipped) without them.
if ! unshare --user --map-root-user true 2>/dev/null; then
    echo "skipped: cannot make a user namespace here" >&2
    exit 77
fi
exec unshare --user --map-root-user sh -c 'echo 0 > /proc/sys/user/max_inotify_watches && exec "$@"' sh "$@"
