#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Safe to run again: packages already present are skipped.
set -euo pipefail

packages=(
  # toolchain and unit-test libraries
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format
  # the order window
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  # fonts: metric-close stand-ins for the window's and printer's faces
  fonts-liberation fonts-dejavu-core fonts-urw-base35 fontconfig
  # the order window's label face: DejaVu Sans Condensed is within a few
  # pixels of the stored label widths
  fonts-dejavu-extra
  # regional settings used by the tests (de_DE with the symbol after the amount)
  locales
  # driving the real program as a user would
  xvfb xdotool x11-utils imagemagick
  # X client library for the close-request helper and the start benchmark
  libxcb1-dev
  # printing: a private scheduler with a PDF queue
  cups cups-daemon cups-client cups-bsd cups-filters printer-driver-cups-pdf ghostscript
  poppler-utils libqt6printsupport6
  # character set conversion of the order document
  libc-bin
  # checking the manual pages (man -l, lexgrog)
  man-db groff-base
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tests switch to German regional settings; generate that locale once.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "setup: generating de_DE.UTF-8"
  if [ -f /etc/locale.gen ]; then
    "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    grep -q '^en_US.UTF-8 UTF-8' /etc/locale.gen || echo 'en_US.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen >/dev/null
  else
    "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
fi
