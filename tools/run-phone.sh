#!/bin/bash
# Builds the phone and opens it on the sample classroom.
#   tools/run-phone.sh        the yellow phone (TavoroLAN01Y)
#   tools/run-phone.sh white  the white phone (TavoroLAN01P)
#   tools/run-phone.sh teacher  the teacher's desk (TavoroTeacher) on the same classroom
# The classroom is a copy of classroom/data, kept between runs so that logs and
# mail stay; set TAVORO_CLASSROOM to use another working folder.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
case "${1:-yellow}" in
    yellow) program=app/TavoroLAN01Y ;;
    white) program=app/TavoroLAN01P ;;
    teacher) program=desk/TavoroTeacher ;;  # opened on the room folder, given below
    *) echo "usage: $0 [yellow|white|teacher]" >&2; exit 2 ;;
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

source "$source_dir/tools/browser-env.sh"
cd "$classroom"
if [[ "$program" == desk/* ]]; then
    exec "$build_dir/$program" "$classroom"
fi
exec "$build_dir/$program"
