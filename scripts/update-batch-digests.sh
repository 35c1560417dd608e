#!/usr/bin/env bash
# Writes tests/data/batch/small.sha256 again from a run of the built program (build/ondal) on
# the small batch, for a change that alters what the simulation computes. Look at what changed
# before committing new digests: they are what the release and the sanitizer builds compare to.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
data="$root/tests/data/batch"
run="$(mktemp -d)"
trap 'rm -rf "$run"' EXIT

cp "$data/small.txt" "$data/small_emap.tgx" "$data/small_well.onw" "$run"/
"$root/build/ondal" -b "$run/small.txt" > "$run.out" 2>&1 || { cat "$run.out"; rm -f "$run.out"; exit 1; }
rm -f "$run.out"
rm "$run/small.txt" "$run/small_emap.tgx" "$run/small_well.onw"
(cd "$run" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum) > "$data/small.sha256"
cat "$data/small.sha256"
