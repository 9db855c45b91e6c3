#!/bin/bash
# Builds the phones and makes the Debian package; prints the package's path.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$("$source_dir/tools/setup.sh" | tail -n 1)"
cmake --build "$build_dir" --target package >&2
ls -t "$build_dir"/tavorolan_*.deb | head -n 1
