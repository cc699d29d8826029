#!/bin/sh
# Installs what building and testing Nebri needs on Debian 12, then the
# page's npm packages. Safe to run again: nothing is installed twice.
set -eu
cd "$(dirname "$0")/.."

PACKAGES="build-essential cmake ninja-build pkg-config git ca-certificates \
  libgtk-3-dev libwebkit2gtk-4.1-dev nlohmann-json3-dev libbrotli-dev libcurl4-openssl-dev \
  libzip-dev libfontconfig-dev libicu-dev libgtest-dev \
  nodejs npm webkit2gtk-driver xvfb xauth xdotool imagemagick dbus dbus-x11"

missing=""
for package in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
# A newer Node.js that did not come from Debian counts as installed.
if command -v node >/dev/null 2>&1; then
  missing=$(printf '%s\n' $missing | grep -v -x -e nodejs -e npm | tr '\n' ' ')
fi
if [ -n "$(echo "$missing" | tr -d ' ')" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
fi

node_major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$node_major" -lt 20 ]; then
  echo "Nebri's page build needs Node.js 20 or newer (found $(node --version))." >&2
  exit 1
fi
npm ci --no-audit --no-fund --loglevel=error
