#!/usr/bin/env bash
# Installs the Debian packages the build, tests and benchmarks need.
# Idempotent: apt-get runs only when a package is missing. Works as root without sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang lld libclang-rt-14-dev
  libsqlite3-dev libicu-dev libxml2-dev nlohmann-json3-dev
  libgraphviz-dev libcurl4-openssl-dev qt6-base-dev libxss-dev dbus-daemon
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core locales
  xvfb xdotool x11-utils imagemagick sqlite3 openssl
  desktop-file-utils appstream strace
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
