#!/usr/bin/env bash
# Checks the Debian packages that building and testing TARQ needs and
# installs the missing ones when run as root; otherwise prints the line.
set -euo pipefail

packages=(g++ cmake make pkg-config libpng-dev libgtest-dev libgmock-dev libbenchmark-dev tmux
  groff-base man-db
  libsdl2-dev xvfb xauth x11-apps xdotool xterm fonts-dejavu-core python3
  clang clang-format libclang-rt-14-dev valgrind python3-numpy)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
else
  echo "TARQ needs these Debian packages. Install them with:"
  echo "  sudo apt-get install ${missing[*]}"
  exit 1
fi
