#!/bin/sh
# Installs what building and testing Nebri needs on Debian 12, then the
# page's npm packages. Safe to run again: nothing is installed twice.
# fonts-noto-cjk and fonts-lohit-deva draw the Japanese, Chinese, Korean and
# Hindi interface texts, which no font of a bare Debian covers.
set -eu
cd "$(dirname "$0")/.."

PACKAGES="build-essential cmake ninja-build pkg-config git ca-certificates \
  libgtk-3-dev libwebkit2gtk-4.1-dev nlohmann-json3-dev libbrotli-dev libcurl4-openssl-dev \
  libzip-dev libfontconfig-dev libicu-dev libgtest-dev clangd fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 \
  fonts-noto-cjk fonts-lohit-deva \
  libidn2-dev openssl python3 \
  nodejs npm webkit2gtk-driver xvfb xauth xdotool imagemagick dbus dbus-x11 xdg-utils \
  stress-ng"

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

# The page's build tools need Node.js 20.19 or newer and npm 11.
if ! node -e 'const [a, b] = process.versions.node.split(".").map(Number); process.exit(a > 20 || (a === 20 && b >= 19) ? 0 : 1)'; then
  echo "Building Nebri's page needs Node.js 20.19 or newer (found $(node --version))." >&2
  exit 1
fi
npm_major=$(npm --version | cut -d. -f1)
if [ "$npm_major" -lt 11 ]; then
  npm install -g npm@11 --no-audit --no-fund --loglevel=error || {
    echo "Building Nebri's page needs npm 11 (found $(npm --version))." >&2
    exit 1
  }
fi
# A node_modules that links to another checkout's is that checkout's to keep:
# npm ci would empty the folder it points to before it replaced the link.
if [ -L node_modules ]; then
  echo "node_modules links to $(readlink node_modules): left as it is"
else
  npm ci --no-audit --no-fund --loglevel=error
fi
