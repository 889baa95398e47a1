#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its tools need, only when something is missing.
set -euo pipefail
PKGS=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libgmp-dev libmpfr-dev libsqlite3-dev sqlite3 libutf8proc-dev
  nlohmann-json3-dev libcurl4-openssl-dev libssl-dev libpq-dev postgresql-15 util-linux
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-ipafont-gothic xvfb xauth
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
