#!/bin/bash
# Checks of the Debian package, one per CTest test:
#   package-checks.sh build    BUILD_DIR DEB       make the package DEB
#   package-checks.sh contents DEB                 list it; the files and fields it must have
#   package-checks.sh desktop  DEB SOURCE_DIR      every menu entry valid, with its icons
#   package-checks.sh lintian  DEB                 Debian's checker finds no error
#   package-checks.sh run      DEB                 the unpacked phone shows a room's home page
#   package-checks.sh refusals DEB SOURCE_DIR      the unpacked launcher starts nothing on a room
#                                                  it cannot use, and says why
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
    local build_dir="$1" deb="$2"
    local out_dir
    out_dir="$(dirname "$deb")"
    rm -rf "$out_dir"
    cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out_dir"
    [[ -f "$deb" ]] || fail "cpack made no $deb"
    ls -l "$deb"
}

contents() {
    local deb="$1"
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb" | tee "$work/contents"
    local path
    for path in usr/bin/TavoroLAN01Y usr/bin/TavoroLAN01P usr/bin/tavorolan \
        usr/lib/tavorolan/browser-env.sh etc/tavorolan/room.conf \
        usr/share/applications/tavorolan-yellow.desktop usr/share/applications/tavorolan-white.desktop \
        usr/share/tavorolan/classroom/data/index.html usr/share/tavorolan/classroom/data/log/ \
        usr/share/tavorolan/classroom/data/mail_box/ usr/share/tavorolan/classroom/data/mail_log/ \
        usr/share/doc/tavorolan/copyright usr/share/doc/tavorolan/changelog.gz \
        usr/share/man/man1/tavorolan.1.gz; do
        grep -q " \./$path\$" "$work/contents" || fail "the package lacks /$path"
    done
    local depends
    depends="$(dpkg-deb --field "$deb" Depends)"
    # From the programs' libraries, and the two packages named by hand.
    for package in libc6 libqt6widgets6 libqt6webenginewidgets6 fonts-noto-cjk libqt6webenginecore6-bin; do
        [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
    done
    dpkg-deb --control "$deb" "$work/control"
    grep -qx /etc/tavorolan/room.conf "$work/control/conffiles" ||
        fail "/etc/tavorolan/room.conf is not a configuration file of the package"
}

# The width and height of a PNG file, from its header.
png_size() {
    local hex
    hex="$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')"
    echo "$((16#${hex:0:8}))x$((16#${hex:8:8}))"
}

desktop() {
    local deb="$1" source_dir="$2"
    dpkg-deb -x "$deb" "$work/root"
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
    local deb="$1"
    lintian --no-tag-display-limit "$deb" | tee "$work/lintian" || true
    if grep -q '^E: ' "$work/lintian"; then
        fail "lintian reports errors"
    fi
}

# Starts the unpacked launcher with a debugging port on the browser and waits
# until the browser shows the page at an address ending in $expected_page.
shows_home_page() {
    local expected_page="$1"
    shift
    # The browser lists addresses with spaces escaped.
    expected_page="${expected_page// /%20}"
    # A port nothing listens on yet.
    local port
    while port=$((20000 + RANDOM % 20000)) && (: < "/dev/tcp/127.0.0.1/$port") 2> /dev/null; do :; done
    QT_QPA_PLATFORM=offscreen QTWEBENGINE_REMOTE_DEBUGGING="127.0.0.1:$port" \
        "$work/root/usr/bin/tavorolan" "$@" > "$work/phone.log" 2>&1 &
    local phone=$!
    local pages="" tries
    for tries in $(seq 120); do
        pages="$(curl -s "http://127.0.0.1:$port/json/list" || true)"
        if [[ "$pages" == *"\"url\": \"file://$expected_page\""* && "$pages" == *'"title": "i-net'* ]]; then
            break
        fi
        kill -0 "$phone" 2> /dev/null || break
        sleep 0.5
    done
    kill "$phone" 2> /dev/null || true
    wait "$phone" || true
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

# Runs the unpacked launcher (with the command before it, if any) on a HOME of
# its own and without a desktop; it must exit 1 at once, start nothing, make
# no sample copy, and say on standard error every text given after "--".
expect_refusal() {
    local case="$1" before=() texts=() status=0
    shift
    while [[ "$1" != -- ]]; do before+=("$1"); shift; done
    shift
    texts=("$@")
    local home="$work/home $case"
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen \
        "${before[@]}" timeout 60 "$work/root/usr/bin/tavorolan" > "$work/output" 2> "$work/error" || status=$?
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
    local home_page
    home_page="$(home_page_of "$source_dir")"

    # The share's mount point with nothing mounted on it: an empty data folder.
    local room="$work/mnt/tavoro"
    mkdir -p "$room/data"
    local share_missing=("\"$room/data\" にホームページ $home_page がありません" "共有フォルダーが見つかりません" "先生に")
    printf 'room=%s\n' "$room" > "$conf"
    expect_refusal "empty data folder" -- "${share_missing[@]}"
    printf 'room=%s/data\n' "$room" > "$conf"
    expect_refusal "empty data folder named itself" -- "${share_missing[@]}"

    # Everything of a room but its home page is no prepared room either.
    rm -r "$room/data"
    cp -r "$sample" "$room/"
    rm "$room/data/$home_page"
    printf 'room=%s\n' "$room" > "$conf"
    expect_refusal "no home page" -- "${share_missing[@]}"

    printf 'room=mnt/tavoro\n' > "$conf"
    expect_refusal "relative room" -- "\"$conf\" の room=mnt/tavoro は相対パスです" "先生に"

    rm "$conf"
    expect_refusal "no configuration" -- "\"$conf\" を読み込めません: ファイルまたはフォルダーが見つかりません" "先生に"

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
        expect_refusal "unreadable configuration" "${other_user[@]}" -- \
            "\"$conf\" を読み込めません: アクセスが拒否されました" "先生に"
    fi
    chmod 644 "$conf"

    # On a desktop the message shows in a window too. No dialog tool can run
    # here, so a stand-in zenity takes down what it was asked to show.
    mkdir -p "$work/bin"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s"\n' "$work/zenity asked" > "$work/bin/zenity"
    chmod 755 "$work/bin/zenity"
    printf 'room=%s\n' "$work/nowhere" > "$conf"
    expect_refusal "no window without a desktop" env PATH="$work/bin:$PATH" -- "\"$work/nowhere/data\""
    [[ ! -e "$work/zenity asked" ]] || fail "a window was asked for without a desktop"
    expect_refusal "window on a desktop" env PATH="$work/bin:$PATH" DISPLAY=:99 -- "\"$work/nowhere/data\""
    grep -qx -- --error "$work/zenity asked" || fail "no error window: $(cat "$work/zenity asked")"
    grep -qx -- --no-markup "$work/zenity asked" || fail "the window reads the path as markup"
    grep -qxF -- "--text=$(sed 's/^tavorolan: //' "$work/error")" "$work/zenity asked" ||
        fail "the window does not show the message: $(cat "$work/zenity asked")"
}

case "$check" in
    build) build "$@" ;;
    contents) contents "$@" ;;
    desktop) desktop "$@" ;;
    lintian) lintian_check "$@" ;;
    run) run "$@" ;;
    refusals) refusals "$@" ;;
    *) fail "unknown check $check" ;;
esac
