#!/bin/bash
# Installs what a fresh Debian 12 machine lacks and builds the phones outside
# the source tree. Prints the build folder on its last line.
#   setup.sh                  the programs, the tests and the benchmarks
#   setup.sh --programs-only  the programs alone, in a build folder of their own
set -euo pipefail

programs_only=OFF
case "${1:-}" in
    "") ;;
    --programs-only) programs_only=ON ;;
    *) echo "usage: setup.sh [--programs-only]" >&2; exit 2 ;;
esac

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# One build folder per checkout, so that two clones never share a CMake cache.
checkout_id="$(printf '%s' "$source_dir" | md5sum | cut -c1-12)"
build_dir="${TAVORO_BUILD_DIR:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/tavorolan/build-$checkout_id}"
build_tests=ON
if [[ $programs_only == ON ]]; then
    build_dir="$build_dir-programs"
    build_tests=OFF
fi

packages=(
    g++ cmake ninja-build
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libgl-dev
    qt6-charts-dev
    fonts-noto-cjk fonts-ipafont-gothic fonts-noto-color-emoji fonts-symbola qt6-translations-l10n
    openbox x11-utils
    xvfb xauth xdotool util-linux
    libbenchmark-dev python3
    clang libclang-rt-14-dev
    dpkg-dev desktop-file-utils lintian curl
    poppler-utils
    libqrencode-dev zbar-tools
    python3-selenium chromium chromium-driver webkit2gtk-driver libwebkit2gtk-4.1-0
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}" >&2
    sudo_cmd=()
    if ((EUID != 0)); then
        sudo_cmd=(sudo)
    fi
    "${sudo_cmd[@]}" apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORO_BUILD_TESTS=$build_tests >&2
cmake --build "$build_dir" -j2 >&2
echo "$build_dir"
