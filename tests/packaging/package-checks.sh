#!/bin/bash
# Checks of the Debian packages, one per CTest test. PHONES is the package
# of every PC (tavorolan), TEACHER the teacher's (tavorolan-teacher).
#   package-checks.sh build    BUILD_DIR PHONES TEACHER   make both packages
#   package-checks.sh contents PHONES TEACHER             list them; the files and fields each must have
#   package-checks.sh desktop  PHONES TEACHER SOURCE_DIR  every menu entry valid, with its icons
#   package-checks.sh lintian  PHONES TEACHER             Debian's checker finds no error nor warning
#   package-checks.sh run      PHONES                     the unpacked phone shows a room's home page
#   package-checks.sh refusals PHONES SOURCE_DIR          the unpacked launcher starts nothing on a room
#                                                         it cannot use, and says why
#   package-checks.sh window   PHONES                     on an X display it says so in a window
#   package-checks.sh upgrade  PHONES                     an unattended upgrade keeps the admin's room
set -euo pipefail

check="$1"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

build() {
    local build_dir="$1"
    shift
    local out_dir deb
    out_dir="$(dirname "$1")"
    rm -rf "$out_dir"
    cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out_dir"
    for deb in "$@"; do
        [[ -f "$deb" ]] || fail "cpack made no $deb"
        ls -l "$deb"
    done
}

# Fails unless the package DEB holds every path after "--" and none of the
# paths after "--" that follows.
holds() {
    local deb="$1" path
    shift
    dpkg-deb --contents "$deb" > "$work/contents"
    [[ "$1" == -- ]] && shift
    while (($#)) && [[ "$1" != -- ]]; do
        grep -q " \./$1\$" "$work/contents" || fail "$(basename "$deb") lacks /$1"
        shift
    done
    (($#)) && shift
    for path in "$@"; do
        ! grep -q " \./$path\$" "$work/contents" || fail "$(basename "$deb") holds /$path"
    done
    echo "$(basename "$deb"): holds what it should"
}

# Fails unless the Depends of DEB names every package given.
depends_on() {
    local deb="$1" depends package
    shift
    depends="$(dpkg-deb --field "$deb" Depends)"
    for package in "$@"; do
        [[ ", $depends," == *", $package"[\ ,]* ]] || fail "$(basename "$deb"): Depends lacks $package: $depends"
    done
}

contents() {
    local phones="$1" teacher="$2"
    dpkg-deb --info "$phones"
    dpkg-deb --contents "$phones"
    dpkg-deb --info "$teacher"
    dpkg-deb --contents "$teacher"
    local teachers_files=(usr/bin/TavoroTeacher usr/bin/tavoro-room usr/bin/tavoro-server
        usr/share/applications/tavorolan-teacher.desktop
        usr/share/icons/hicolor/48x48/apps/tavorolan-teacher.png
        usr/share/man/man1/TavoroTeacher.1.gz usr/share/man/man1/tavoro-room.1.gz
        usr/share/man/man1/tavoro-server.1.gz lib/systemd/system/tavoro-server@.service)
    holds "$phones" -- usr/bin/TavoroLAN01Y usr/bin/TavoroLAN01P usr/bin/tavorolan \
        usr/lib/tavorolan/browser-env.sh usr/lib/tavorolan/tavorolan-message \
        etc/tavorolan/room.conf etc/tavorolan/room.conf.d/ \
        usr/share/applications/tavorolan-yellow.desktop usr/share/applications/tavorolan-white.desktop \
        usr/share/tavorolan/classroom/data/index.html usr/share/tavorolan/classroom/data/log/ \
        usr/share/tavorolan/classroom/data/mail_box/ usr/share/tavorolan/classroom/data/mail_log/ \
        usr/share/doc/tavorolan/copyright usr/share/doc/tavorolan/changelog.gz \
        usr/share/man/man1/tavorolan.1.gz usr/share/man/man1/TavoroLAN01Y.1.gz \
        usr/share/man/man1/TavoroLAN01P.1.gz \
        -- "${teachers_files[@]}"
    holds "$teacher" -- "${teachers_files[@]}" \
        usr/share/doc/tavorolan-teacher/copyright usr/share/doc/tavorolan-teacher/changelog.gz \
        usr/share/doc/tavorolan-teacher/teacher-guide.md.gz \
        usr/share/lintian/overrides/tavorolan-teacher \
        -- usr/bin/TavoroLAN01Y usr/bin/tavorolan etc/tavorolan/room.conf
    # From the programs' libraries, and the packages named by hand.
    depends_on "$phones" libc6 libqt6widgets6 libqt6webenginewidgets6 fonts-noto-cjk \
        libqt6webenginecore6-bin qt6-translations-l10n
    depends_on "$teacher" libc6 libqt6widgets6 libqt6charts6 libqrencode4 fonts-ipafont-gothic \
        fonts-noto-color-emoji fonts-symbola \
        "tavorolan (= $(dpkg-deb --field "$phones" Version))"
    # The server's unit is installed, not enabled: no script of the package
    # starts or enables it.
    dpkg-deb --control "$teacher" "$work/teacher-control"
    if grep -qs 'systemctl\|deb-systemd' "$work"/teacher-control/{postinst,prerm,postrm,preinst}; then
        fail "a script of tavorolan-teacher enables or starts the server"
    fi
    dpkg-deb --fsys-tarfile "$teacher" | tar -xO ./lib/systemd/system/tavoro-server@.service > "$work/unit"
    grep -qx 'ExecStart=/usr/bin/tavorolan server' "$work/unit" || fail "the unit does not serve the room of room.conf"
    grep -qx 'User=%i' "$work/unit" || fail "the unit does not run as the account it is named for"
    dpkg-deb --control "$phones" "$work/control"
    grep -qx /etc/tavorolan/room.conf "$work/control/conffiles" ||
        fail "/etc/tavorolan/room.conf is not a configuration file of the package"
    # Each description lists what its package installs.
    local description
    description="$(dpkg-deb --field "$phones" Description)"
    for text in TavoroLAN01Y TavoroLAN01P tavorolan /etc/tavorolan/room.conf /etc/tavorolan/room.conf.d \
        "manual" "sample classroom" tavorolan-teacher; do
        [[ "$description" == *"$text"* ]] || fail "the description of tavorolan lacks \"$text\": $description"
    done
    description="$(dpkg-deb --field "$teacher" Description)"
    for text in TavoroTeacher tavoro-room tavoro-server "systemd unit" "menu entry" "manual" "teacher's guide"; do
        [[ "$description" == *"$text"* ]] || fail "the description of tavorolan-teacher lacks \"$text\": $description"
    done
}

# The width and height of a PNG file, from its header.
png_size() {
    local hex
    hex="$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')"
    echo "$((16#${hex:0:8}))x$((16#${hex:8:8}))"
}

# The teacher's PC has both packages: its menu entry starts the phones' launcher.
desktop() {
    local phones="$1" teacher="$2" source_dir="$3"
    dpkg-deb -x "$phones" "$work/root"
    dpkg-deb -x "$teacher" "$work/root"
    local entries=("$work"/root/usr/share/applications/*.desktop "$source_dir"/packaging/*.desktop)
    desktop-file-validate "${entries[@]}"
    local entry name size command
    for entry in "$work"/root/usr/share/applications/*.desktop; do
        grep -q '^Name=.' "$entry" || fail "$entry has no Name"
        grep -q '^Name\[ja\]=.' "$entry" || fail "$entry has no Name[ja]"
        grep -q '^Categories=\(.*;\)\?Education;' "$entry" || fail "$entry is not in Education"
        command="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
        [[ -x "$work/root/usr/bin/$command" ]] || fail "$entry starts $command, which the package lacks"
        name="$(sed -n 's/^Icon=//p' "$entry")"
        for size in 16 32 48 64 128 256; do
            local icon="$work/root/usr/share/icons/hicolor/${size}x${size}/apps/$name.png"
            [[ -f "$icon" ]] || fail "$entry: no $size px icon"
            [[ "$(png_size "$icon")" == "${size}x${size}" ]] || fail "$icon is $(png_size "$icon")"
        done
        echo "$entry: valid, icons at every size"
    done
}

lintian_check() {
    lintian --tag-display-limit 0 "$@" | tee "$work/lintian" || true
    if grep -q '^[EW]: ' "$work/lintian"; then
        fail "lintian reports errors or warnings"
    fi
}

# Starts the unpacked launcher with a debugging port on the browser and waits
# until the browser shows the page at an address ending in $expected_page.
shows_home_page() {
    local expected_page="$1"
    shift
    # The browser lists addresses with spaces escaped.
    expected_page="${expected_page// /%20}"
    # A port nothing listens on yet, below the range the system hands out
    # to outgoing connections: the tests running beside this one open many,
    # and one of them may hold the port by the time the browser binds it.
    local first_ephemeral
    read -r first_ephemeral _ < /proc/sys/net/ipv4/ip_local_port_range
    local port phone pages="" tries attempt
    for attempt in 1 2 3; do
        while port=$((20000 + RANDOM % (first_ephemeral - 20000))) &&
            (: < "/dev/tcp/127.0.0.1/$port") 2> /dev/null; do :; done
        QT_QPA_PLATFORM=offscreen QTWEBENGINE_REMOTE_DEBUGGING="127.0.0.1:$port" \
            "$work/root/usr/bin/tavorolan" "$@" > "$work/phone.log" 2>&1 &
        phone=$!
        for tries in $(seq 120); do
            pages="$(curl -s "http://127.0.0.1:$port/json/list" || true)"
            if [[ "$pages" == *"\"url\": \"file://$expected_page\""* && "$pages" == *'"title": "i-net'* ]]; then
                break
            fi
            kill -0 "$phone" 2> /dev/null || break
            # Taken between the look and the bind: another port.
            grep -q "Cannot start http server for devtools" "$work/phone.log" && break
            sleep 0.5
        done
        kill "$phone" 2> /dev/null || true
        wait "$phone" || true
        grep -q "Cannot start http server for devtools" "$work/phone.log" || break
    done
    if [[ "$pages" != *"\"url\": \"file://$expected_page\""* || "$pages" != *'"title": "i-net'* ]]; then
        cat "$work/phone.log" >&2
        fail "the phone did not show $expected_page (browser pages: ${pages:-none})"
    fi
    echo "shows $expected_page"
}

run() {
    local deb="$1"
    dpkg-deb -x "$deb" "$work/root"
    local sample="$work/root/usr/share/tavorolan/classroom/data"
    local conf="$work/root/etc/tavorolan/room.conf"

    # No room configured: a copy of the sample classroom of the user's own.
    HOME="$work/home" XDG_DATA_HOME= shows_home_page "$work/home/.local/share/tavorolan/classroom/data/index.html"
    [[ -d "$work/home/.local/share/tavorolan/classroom/data/mail_box" ]] || fail "the sample copy lacks mail_box"

    # The room folder configured, with spaces in its path, named as the folder
    # that holds data or as the data folder itself; both phones.
    local room="$work/school share/room 3"
    mkdir -p "$room"
    cp -r "$sample" "$room/"
    printf '# a room\nroom = %s\n' "$room" > "$conf"
    HOME="$work/home" shows_home_page "$room/data/index.html" yellow
    printf 'room="%s/data"\r\n' "$room" > "$conf"
    HOME="$work/home" shows_home_page "$room/data/index.html" white
    ls "$room/data/mail_box/"log_*.dat > /dev/null || fail "the phone made no mailbox in the room"

    # The room in the admin's own file, as the README's install command writes
    # it, with the package's file as it comes.
    printf 'room=\n' > "$conf"
    printf 'room=%s\n' "$room" > "$work/root/etc/tavorolan/room.conf.d/room.conf"
    HOME="$work/home" shows_home_page "$room/data/index.html" white
    rm "$work/root/etc/tavorolan/room.conf.d/room.conf"

    # A configured folder that holds no data folder: a clear message, no phone.
    printf 'room=%s\n' "$work/not mounted" > "$conf"
    local status=0
    # Without a desktop: on one, the launcher would wait for its window to close.
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" "$work/root/usr/bin/tavorolan" 2> "$work/error" || status=$?
    [[ $status -eq 1 ]] || fail "an unmounted room folder gave exit status $status"
    grep -qF "\"$work/not mounted/data\" にホームページ index.html がありません" "$work/error" ||
        fail "unclear message: $(cat "$work/error")"
    echo "an unmounted room folder is refused: $(cat "$work/error")"
}

# The home page's name as the programs have it, so that the launcher's test
# follows it.
home_page_of() {
    local source_dir="$1" page
    page="$(sed -n '/^QString homePage()/,/^}/s/.*return u"\(.*\)"_s;.*/\1/p' "$source_dir/platform/DataFolder.cpp")"
    [[ -n "$page" ]] || fail "no home page found in $source_dir/platform/DataFolder.cpp"
    echo "$page"
}

# Runs the unpacked launcher for PROGRAM (with the command before it, if any)
# on a HOME of its own and without a desktop; it must exit 1 at once, start
# nothing, make no sample copy, and say on standard error every text given
# after "--".
#   expect_refusal CASE PROGRAM [COMMAND BEFORE...] -- TEXTS...
expect_refusal() {
    local case="$1" program="$2" before=() texts=() status=0
    shift 2
    while [[ "$1" != -- ]]; do before+=("$1"); shift; done
    shift
    texts=("$@")
    local home="$work/home $case"
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen \
        "${before[@]}" timeout 60 "$work/root/usr/bin/tavorolan" "$program" > "$work/output" 2> "$work/error" || status=$?
    [[ $status -eq 1 ]] || fail "$case: exit status $status, not 1: $(cat "$work/error")"
    [[ ! -s "$work/output" ]] || fail "$case: something started: $(cat "$work/output")"
    [[ ! -e "$home/.local/share/tavorolan" ]] || fail "$case: a sample classroom copy was made"
    local text
    for text in "${texts[@]}"; do
        grep -qF -- "$text" "$work/error" || fail "$case: the message lacks \"$text\": $(cat "$work/error")"
    done
    echo "$case: refused: $(cat "$work/error")"
}

refusals() {
    local deb="$1" source_dir="$2"
    dpkg-deb -x "$deb" "$work/root"
    local sample="$work/root/usr/share/tavorolan/classroom/data"
    local conf="$work/root/etc/tavorolan/room.conf"
    local admin="$work/root/etc/tavorolan/room.conf.d"
    local home_page
    home_page="$(home_page_of "$source_dir")"

    # The share's mount point with nothing mounted on it: an empty data folder.
    local room="$work/mnt/tavoro"
    mkdir -p "$room/data"
    local share_missing=("\"$room/data\" にホームページ $home_page がありません" "共有フォルダーが見つかりません" "先生に")
    printf 'room=%s\n' "$room" > "$conf"
    expect_refusal "empty data folder" yellow -- "${share_missing[@]}"
    printf 'room=%s/data\n' "$room" > "$conf"
    expect_refusal "empty data folder named itself" white -- "${share_missing[@]}"

    # Everything of a room but its home page is no prepared room either.
    rm -r "$room/data"
    cp -r "$sample" "$room/"
    rm "$room/data/$home_page"
    printf 'room=%s\n' "$room" > "$conf"
    expect_refusal "no home page" yellow -- "${share_missing[@]}"

    printf 'room=mnt/tavoro\n' > "$conf"
    expect_refusal "relative room" yellow -- "\"$conf\" の room=mnt/tavoro は相対パスです" "先生に"

    # The admin's files count after the package's, in the order of their
    # names; a file without room= and a file not named *.conf change nothing.
    # Each case names the folder that counts in the message about it.
    local cases=(
        "admin's file over the package's|room=$work/package room|room.conf|room=$work/admin room|admin room"
        "last of the admin's files|room=|10-school.conf|room=$work/first room|20-room.conf|room=$work/second room|second room"
        "admin's file without room=|room=$work/package room|room.conf|# nothing yet|package room"
        "old file of the admin's|room=$work/package room|room.conf.dpkg-old|room=$work/old room|package room"
    )
    local line fields name counted
    for line in "${cases[@]}"; do
        IFS='|' read -r -a fields <<< "$line"
        rm -rf "$admin" && mkdir "$admin"
        printf '%s\n' "${fields[1]}" > "$conf"
        for ((name = 2; name + 1 < ${#fields[@]}; name += 2)); do
            printf '%s\n' "${fields[name + 1]}" > "$admin/${fields[name]}"
        done
        counted="${fields[-1]}"
        expect_refusal "${fields[0]}" yellow -- "\"$work/$counted/data\" にホームページ"
    done
    rm -rf "$admin" && mkdir "$admin"
    printf 'room=mnt/tavoro\n' > "$admin/room.conf"
    expect_refusal "relative room in the admin's file" yellow -- \
        "\"$admin/room.conf\" の room=mnt/tavoro は相対パスです" "先生に"
    rm "$admin/room.conf"
    mkdir "$admin/room.conf"
    expect_refusal "admin's file a folder" yellow -- "\"$admin/room.conf\" を読み込めません: フォルダーです" "先生に"
    rmdir "$admin/room.conf"

    # The phones' package alone has no desk.
    printf 'room=\n' > "$conf"
    expect_refusal "desk not installed" teacher -- "TavoroTeacher はこのパソコンに入っていません" "tavorolan-teacher"
    expect_refusal "server not installed" server -- "tavoro-server はこのパソコンに入っていません" "tavorolan-teacher"

    rm "$conf"
    expect_refusal "no configuration" yellow -- "\"$conf\" を読み込めません: ファイルまたはフォルダーが見つかりません" "先生に"

    # Root reads any file: the unreadable configuration is tried by another user.
    printf 'room=\n' > "$conf"
    chmod 000 "$conf"
    local other_user=()
    if ((EUID == 0)); then
        if id nobody > /dev/null 2>&1 && command -v setpriv > /dev/null; then
            other_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
            chmod 755 "$work"
        fi
    fi
    if ((EUID == 0)) && ((${#other_user[@]} == 0)); then
        echo "SKIP: unreadable configuration: running as root without the user nobody or setpriv"
    else
        expect_refusal "unreadable configuration" yellow "${other_user[@]}" -- \
            "\"$conf\" を読み込めません: アクセスが拒否されました" "先生に"
    fi
}

# On an X display (the test runs under xvfb-run) the refusal shows in a
# window with a Japanese title, and the launcher ends once the pupil has
# pressed OK.
window() {
    local deb="$1"
    [[ -n "${DISPLAY:-}" ]] || fail "no X display"
    dpkg-deb -x "$deb" "$work/root"
    printf 'room=%s\n' "$work/not mounted" > "$work/root/etc/tavorolan/room.conf"
    env -u WAYLAND_DISPLAY HOME="$work/home" QT_QPA_PLATFORM=xcb \
        "$work/root/usr/bin/tavorolan" 2> "$work/error" &
    local launcher=$! window="" tries
    for tries in $(seq 120); do
        window="$(xdotool search --onlyvisible --name '^TavoroLAN を起動できません$' 2> /dev/null | head -n 1 || true)"
        [[ -n "$window" ]] && break
        kill -0 "$launcher" 2> /dev/null || break
        sleep 0.5
    done
    if [[ -z "$window" ]]; then
        kill "$launcher" 2> /dev/null || true
        fail "no window appeared: $(cat "$work/error")"
    fi
    # The launcher waits for the pupil to read the window.
    kill -0 "$launcher" 2> /dev/null || fail "the launcher did not wait for its window"
    grep -qF "\"$work/not mounted/data\" にホームページ" "$work/error" || fail "unclear message: $(cat "$work/error")"
    xdotool windowfocus --sync "$window" key Return
    local status=0
    wait "$launcher" || status=$?
    [[ $status -eq 1 ]] || fail "exit status $status after the window closed, not 1"
    echo "the window showed and closed with OK: $(cat "$work/error")"
}

# Installs the package into a PC of its own, a folder with a dpkg database
# and nothing else (the libraries it depends on are not there), so that the
# machine running the test is left as it was.
pc_dpkg() {
    local pc="$1"
    shift
    # A PC's dpkg answers no conffile question by itself; this machine's own
    # defaults (a container image may set force-confold in dpkg.cfg.d) are
    # refused, so that the upgrade meets dpkg as a PC has it.
    local force=(--force-depends --refuse-confold --refuse-confnew --refuse-confdef --refuse-confmiss)
    ((EUID == 0)) || force+=(--force-not-root)
    dpkg --root="$pc" --log=/dev/null "${force[@]}" "$@" < /dev/null
}

# An unattended upgrade to a version that ships a changed room.conf: dpkg asks
# nothing (standard input is no terminal, and no --force-conf option tells it
# what to do) and keeps the admin's room, since the admin's file is no file of
# the package; so too on a PC of the older recipe, whose room= line appended to
# room.conf was moved over as the README says. The line left appended is what
# stops such an upgrade: the last case shows the check tells them apart.
upgrade() {
    local deb="$1"
    local version next_version
    version="$(dpkg-deb --field "$deb" Version)"
    next_version="$version+1"
    dpkg-deb -R "$deb" "$work/next"
    sed -i "s/^Version: .*/Version: $next_version/" "$work/next/DEBIAN/control"
    printf '# A line the next version adds.\n' >> "$work/next/etc/tavorolan/room.conf"
    dpkg-deb -Zgzip --root-owner-group -b "$work/next" "$work/next.deb" > /dev/null

    local admin_line="room=$work/school share"
    local case pc conf status
    for case in "admin's file" "appended, then moved over" "left appended"; do
        pc="$work/pc $case"
        conf="$pc/etc/tavorolan/room.conf"
        mkdir -p "$pc/var/lib/dpkg/info" "$pc/var/lib/dpkg/updates" "$pc/var/lib/dpkg/triggers"
        touch "$pc/var/lib/dpkg/status" "$pc/var/lib/dpkg/available"
        pc_dpkg "$pc" -i "$deb" > "$work/install.log" 2>&1 || fail "$case: install: $(cat "$work/install.log")"
        case "$case" in
            "admin's file")
                printf '%s\n' "$admin_line" > "$conf.d/room.conf" ;;
            "appended, then moved over")
                printf '%s\n' "$admin_line" >> "$conf"
                grep '^room=' "$conf" | tail -n 1 > "$conf.d/room.conf"
                sed -i '/^room=./d' "$conf" ;;
            "left appended")
                printf '%s\n' "$admin_line" >> "$conf" ;;
        esac
        status=0
        pc_dpkg "$pc" -i "$work/next.deb" > "$work/upgrade.log" 2>&1 || status=$?
        if [[ "$case" == "left appended" ]]; then
            [[ $status -ne 0 ]] && grep -q "Configuration file .*/etc/tavorolan/room.conf" "$work/upgrade.log" ||
                fail "$case: dpkg did not stop at its question ($status): $(cat "$work/upgrade.log")"
        else
            [[ $status -eq 0 ]] || fail "$case: the upgrade failed ($status): $(cat "$work/upgrade.log")"
            ! grep -q "Configuration file" "$work/upgrade.log" || fail "$case: dpkg asked: $(cat "$work/upgrade.log")"
            [[ "$(dpkg-query --admindir="$pc/var/lib/dpkg" -W -f='${Status} ${Version}' tavorolan)" == \
                "install ok installed $next_version" ]] || fail "$case: the next version is not installed"
            cmp "$conf" "$work/next/etc/tavorolan/room.conf" || fail "$case: room.conf is not the next version's"
            # The launcher of the upgraded PC still opens the admin's room,
            # here a share that is not mounted.
            status=0
            env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" "$pc/usr/bin/tavorolan" 2> "$work/error" || status=$?
            [[ $status -eq 1 ]] && grep -qF "\"$work/school share/data\" にホームページ" "$work/error" ||
                fail "$case: the launcher lost the admin's room: $(cat "$work/error")"
        fi
        echo "$case: $(tail -n 3 "$work/upgrade.log" | tr '\n' ' ')"
    done
}

case "$check" in
    build) build "$@" ;;
    contents) contents "$@" ;;
    desktop) desktop "$@" ;;
    lintian) lintian_check "$@" ;;
    run) run "$@" ;;
    refusals) refusals "$@" ;;
    window) window "$@" ;;
    upgrade) upgrade "$@" ;;
    *) fail "unknown check $check" ;;
esac
