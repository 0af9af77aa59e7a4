#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and runs with, only when missing.
set -euo pipefail

packages=(
  # build tools
  build-essential cmake ninja-build pkg-config ccache git clang clang-format python3 lld
  # the libFuzzer runtime of the fuzz preset (only recommended by clang)
  libclang-rt-14-dev
  # the allocator of the optimised builds
  libmimalloc-dev
  # tests and benchmarks
  googletest libgmock-dev libgtest-dev libbenchmark-dev valgrind
  # core
  libsimdjson-dev libplist-dev libicu-dev libxml2-dev zlib1g-dev libfmt-dev
  # net, security, test servers and the demo backend
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  # the demo backend's stored state
  libsqlite3-dev
  # cookies: the public-suffix list, and the data file libpsl reads at run time
  libpsl-dev publicsuffix
  # graphics
  libcairo2-dev libpng-dev libjpeg62-turbo-dev libgif-dev
  # text
  libfreetype-dev libharfbuzz-dev libfontconfig-dev python3-fonttools
  fonts-noto-core fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
  fonts-roboto-unhinted fonts-roboto-slab fonts-open-sans
  # text in other scripts: CJK, colour emoji (Hebrew and Arabic faces come with fonts-noto-core),
  # and the hyphenation patterns words too wide for their line break by
  fonts-noto-cjk fonts-noto-color-emoji libhyphen-dev hyphen-en-us
  # the text benchmark's comparison (never linked into the app)
  libpango1.0-dev
  # the desktop window, and its test under a virtual X server with real X events and a screen grab
  libsdl2-dev xvfb xauth xdotool x11-apps
  # video: demuxing and decoding, and the demo backend's clips (libavcodec brings libx264 and AAC)
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  # web pages: the engine (its toolkit comes with it), and the system browser and mail hand-off
  libwebkit2gtk-4.1-dev xdg-utils
  # desktop notifications of alerts while the app is in the background, and the
  # private session bus their tests run a notification service on
  libnotify-dev dbus-daemon
  # the Bluetooth LE peripheral (BlueZ over the system bus, through GDBus)
  libglib2.0-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The brand faces: renamed copies of the free faces above.
make_fonts() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  if [ ! -f "$root/resources/fonts/generated/Licences.txt" ] \
    || [ "$root/resources/fonts/fonts.plist" -nt "$root/resources/fonts/generated/Licences.txt" ]; then
    echo "setup: building the brand faces"
    /usr/bin/python3 "$root/tools/fonts/make_fonts.py" "$root/resources/fonts/fonts.plist" "$root/resources/fonts/generated"
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} Debian packages are already installed."
  make_fonts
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
make_fonts
echo "setup: done."
