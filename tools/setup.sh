#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and runs with, only when missing.
set -euo pipefail

packages=(
  # build tools
  build-essential cmake ninja-build pkg-config ccache git clang
  # writes the HTML entity table at build time
  python3
  # the allocator of the optimised builds
  libmimalloc-dev
  # tests and benchmarks
  googletest libgmock-dev libgtest-dev libbenchmark-dev valgrind
  # core
  libsimdjson-dev libplist-dev libicu-dev libxml2-dev zlib1g-dev libfmt-dev
  # net, security, test servers and the demo backend
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  # cookies: the public-suffix list, and the data file libpsl reads at run time
  libpsl-dev publicsuffix
  # graphics
  libcairo2-dev libpng-dev libjpeg62-turbo-dev libgif-dev
  # text
  libfreetype-dev libharfbuzz-dev libfontconfig-dev
  fonts-noto-core fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
  # the desktop window, and its test under a virtual X server with real X events and a screen grab
  libsdl2-dev xvfb xauth xdotool x11-apps
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} Debian packages are already installed."
  exit 0
fi

echo "setup: installing ${#missing[@]} missing Debian packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo_cmd=(sudo); else
    echo "setup: not root and no sudo; install these packages by hand: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "setup: done."
