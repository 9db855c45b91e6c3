#!/bin/bash
# Runs one fuzz target for a bounded time, starting from the seeds in the tree:
#   run-fuzzer.sh FUZZER SEEDS SECONDS CRASHES
# The inputs it finds go to a scratch corpus, never into the tree; an input
# that breaks the target is kept in CRASHES, to be added to the seeds once the
# program is fixed. libFuzzer's last lines say how many inputs ran.
set -euo pipefail

fuzzer="$1" seeds="$2" seconds="$3" crashes="$4"
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
mkdir -p "$crashes"
# An input that takes seconds is a defect too.
"$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$crashes/$(basename "$fuzzer")-" "$corpus" "$seeds"
