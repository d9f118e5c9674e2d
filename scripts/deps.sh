#!/usr/bin/env bash
# Checks the Debian packages TARQ needs and installs the missing ones when
# run as root, saying which; otherwise prints the apt-get line and fails.
#   scripts/deps.sh          what building and running the programs needs
#   scripts/deps.sh --test   that and what the tests, benchmarks and fuzzing add
set -euo pipefail

# Building and running: the compiler, CMake, libpng, SDL2's headers
# for the plot's desktop window, FLINT with Arb for the analysis's exact
# arithmetic and certified roots, cairo and fontconfig for the report
# figures.
build_packages=(
  g++
  cmake
  make
  pkg-config
  libpng-dev
  libsdl2-dev
  libflint-arb-dev
  libcairo2-dev
  libfontconfig-dev
)

# What the tests add: GoogleTest, the benchmarks, the real terminal and
# the virtual X display, the man page check, clang for the fuzz targets,
# valgrind, poppler for the figures' PDF and Octave, the figure
# benchmark's peer.
test_packages=(
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  tmux
  groff-base
  man-db
  xvfb
  xauth
  x11-apps
  xdotool
  xterm
  fonts-dejavu-core
  python3
  clang
  clang-format
  libclang-rt-14-dev
  nlohmann-json3-dev
  libexpat1-dev
  valgrind
  python3-numpy
  poppler-utils
  octave
  octave-control
  fonts-freefont-otf
)

packages=("${build_packages[@]}")
case "${1:-}" in
  "") ;;
  --test) packages+=("${test_packages[@]}") ;;
  *)
    echo "usage: $0 [--test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing the missing Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
else
  echo "TARQ needs these Debian packages. Install them with:"
  echo "  sudo apt-get install ${missing[*]}"
  exit 1
fi
