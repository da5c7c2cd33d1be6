#!/usr/bin/env bash
# Installs the Debian packages the program, its data tools and its tests need (only those that are
# missing), then configures and builds into build/.  Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  liballegro4-dev
  libgtest-dev libbenchmark-dev
  libfreetype-dev fonts-dejavu-core
  xplanet-images
  xvfb xdotool x11-utils imagemagick
)
# Each part of the project may list further Debian packages in scripts/packages.d/*.txt.
for list in scripts/packages.d/*.txt; do
  [ -f "$list" ] || continue
  while read -r p _; do
    case "$p" in ''|'#'*) ;; *) packages+=("$p") ;; esac
  done < "$list"
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > build-configure.log 2>&1 || {
  cat build-configure.log; exit 1; }
cmake --build build -j "$(nproc)"
