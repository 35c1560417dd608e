#!/usr/bin/env bash
# The main job: installs what is missing, builds the release tree and runs the sample batch
# in an output folder (the first argument, build/example by default). An existing folder is
# written into, never deleted. The status is the one of ondal. ONDAL_JOBS sets the number of
# build jobs (all processors by default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/example}"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build" -j "${ONDAL_JOBS:-$(nproc)}" --target ondal

mkdir -p "$out"
cp "$root"/examples/sample/* "$out"/
out="$(cd "$out" && pwd)"

status=0
"$root/build/ondal" -b "$out/sample.txt" || status=$?

echo
if [ "$status" -eq 0 ]; then
  echo "The sample's outputs are in $out:"
else
  echo "ondal ended with status $status; what it wrote is in $out:"
fi
ls -l "$out"
exit "$status"
