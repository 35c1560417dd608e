#!/usr/bin/env bash
# Installs the Debian packages that building and testing ONDAL need; does nothing when all are there.
set -euo pipefail

packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev libfast-float-dev)
# The format check of the sources (the repository's .clang-format).
packages+=(clang-format git)
# The desktop program and its window tests: the toolkit with its GL library, GL, GLU and
# freeglut, Mesa's software GL, and a virtual X display with a font.
packages+=(libwxgtk3.2-dev freeglut3-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri libx11-dev
           xvfb xauth fonts-dejavu-core)
# The tests of the desktop under a window manager.
packages+=(openbox)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
