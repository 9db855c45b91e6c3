#!/bin/bash
# Builds the phone and opens it on the sample classroom.
#   tools/run-phone.sh        the yellow phone (TavoroLAN01Y)
#   tools/run-phone.sh white  the white phone (TavoroLAN01P)
#   tools/run-phone.sh teacher  the teacher's desk (TavoroTeacher) on the same classroom
#   tools/run-phone.sh browser  the room's server (tavoro-server) on the same
#                               classroom, a seat of it opened in a browser:
#                               chromium when installed, else the desktop's own
# The server listens on port 8080 (TAVORO_PORT to change it) and opens seat
# PC01 (TAVORO_SEAT); it stops with the browser, or with Ctrl+C.
# The classroom is a copy of classroom/data, kept between runs so that logs and
# mail stay; set TAVORO_CLASSROOM to use another working folder.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
case "${1:-yellow}" in
    yellow) program=app/TavoroLAN01Y ;;
    white) program=app/TavoroLAN01P ;;
    teacher) program=desk/TavoroTeacher ;;  # opened on the room folder, given below
    browser) program=server/tavoro-server ;;
    *) echo "usage: $0 [yellow|white|teacher|browser]" >&2; exit 2 ;;
esac

build_dir="$("$source_dir/tools/setup.sh" | tail -n 1)"

classroom="${TAVORO_CLASSROOM:-${XDG_DATA_HOME:-${HOME:-/tmp}/.local/share}/tavorolan/classroom}"
mkdir -p "$classroom"
# Adds what the sample has and the copy lacks; never overwrites a pupil's files.
cp -rn "$source_dir/classroom/data" "$source_dir/classroom/scenarios" "$classroom/"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display: start this from a desktop session (or under xvfb-run)." >&2
    exit 1
fi

if [[ "$program" == server/* ]]; then
    state="$classroom/seats"
    # The status of an earlier run would name its address until this one starts.
    rm -f "$state/status.json"
    "$build_dir/$program" "$classroom" --port "${TAVORO_PORT:-8080}" &
    server=$!
    trap 'kill "$server" 2> /dev/null || true' EXIT
    # The server writes its status once it listens.
    for _ in $(seq 100); do
        [[ -f "$state/status.json" ]] && break
        if ! kill -0 "$server" 2> /dev/null; then
            echo "教室のサーバーを起動できませんでした（理由は上に書かれています）。" >&2
            exit 1
        fi
        sleep 0.2
    done
    if [[ ! -f "$state/status.json" ]]; then
        echo "教室のサーバーを起動できませんでした。20 秒待っても応答がありません。" >&2
        exit 1
    fi
    # From this PC a loopback address always reaches the server.
    address="$("$build_dir/cli/tavoro-room" seat-address "$classroom" "${TAVORO_SEAT:-PC01}" \
        --url "http://127.0.0.1:${TAVORO_PORT:-8080}/")"
    echo "席 ${TAVORO_SEAT:-PC01}: $address" >&2
    if command -v chromium > /dev/null; then
        # A profile of its own, so that the seat's cookie is this run's; as
        # root chromium runs only without its sandbox.
        sandbox=()
        ((EUID == 0)) && sandbox=(--no-sandbox)
        chromium "${sandbox[@]}" --user-data-dir="$classroom/../browser-profile" --new-window "$address" || true
    else
        xdg-open "$address"
        echo "教室のサーバーを止めるには Ctrl+C を押してください。" >&2
        wait "$server"
    fi
    exit 0
fi

source "$source_dir/tools/browser-env.sh"
cd "$classroom"
if [[ "$program" == desk/* ]]; then
    exec "$build_dir/$program" "$classroom"
fi
exec "$build_dir/$program"
