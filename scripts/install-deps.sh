#!/usr/bin/env bash
# Installs, with apt-get, only the Debian 12 packages that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libhowardhinnant-date-dev libicu-dev tzdata
  # The desktop program: Cairo art, Qt 6 windows, X11 through xcb, D-Bus, GSettings, sound.
  libcairo2-dev libfontconfig-dev qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libxkbcommon-dev
  libx11-dev libx11-xcb-dev libxcb1-dev libxcb-xinput-dev libxcb-shape0-dev libxcb-shm0-dev libxcb-xtest0-dev
  libxcb-dpms0-dev libxcb-screensaver0-dev libxcb-randr0-dev libxcb-xfixes0-dev
  libglib2.0-dev libcanberra-dev libpulse-dev libasound2-dev libsdl2-dev
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  # The translations' catalogues: msgmerge keeps them with the template, msgfmt checks them.
  gettext
  # Tests on a real X server: Xvfb, input, screenshots, a compositor, a tray host, buses, sound.
  xvfb xauth xdotool imagemagick x11-utils xcompmgr openbox trayer dbus dbus-x11 pulseaudio xpenguins
  # A folder whose FUSE daemon a test stops, as a disk or network home that stops answering, and
  # the library of the tests' own daemon that takes requests and never answers them.
  bindfs fuse3 libfuse3-dev
  # A USB stick for the tests: an ext4 image made from a folder by mkfs.ext4, mounted through a
  # loop device.
  e2fsprogs
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All build dependencies are installed."
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
