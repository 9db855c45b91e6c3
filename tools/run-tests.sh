#!/bin/bash
# Builds the phones and runs every test.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$("$source_dir/tools/setup.sh" | tail -n 1)"

source "$source_dir/tools/browser-env.sh"
ctest --test-dir "$build_dir" --output-on-failure -j2 "$@"
