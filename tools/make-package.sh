#!/bin/bash
# Builds the programs (no tests, no benchmarks) and makes the Debian packages;
# prints their paths: the phones' package for every PC, then the teacher's.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$("$source_dir/tools/setup.sh" --programs-only | tail -n 1)"
cmake --build "$build_dir" --target package >&2
ls -t "$build_dir"/tavorolan_*.deb | head -n 1
ls -t "$build_dir"/tavorolan-teacher_*.deb | head -n 1
