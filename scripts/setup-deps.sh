#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need, the
# packages of the suites in scripts/test.d/ included (their --install-only
# steps). Run as root, after it the test command needs no root. Safe to run
# again: packages already present are skipped.
#   bash scripts/setup-deps.sh             # everything
#   bash scripts/setup-deps.sh --no-suites # only building and running (scripts/run.sh)
set -euo pipefail

packages=(
  # toolchain and unit-test libraries
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev clang-format
  # the order window
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  # fonts: metric-close stand-ins for the window's and printer's faces
  fonts-liberation fonts-dejavu-core fonts-urw-base35 fontconfig
  # the order window's label face: DejaVu Sans Condensed is within a few
  # pixels of the stored label widths
  fonts-dejavu-extra
  # every region's settings, compiled, for the tests that run the order under
  # them (the total's format, the date, the code page)
  locales-all
  # driving the real program as a user would; xauth for xvfb-run (only
  # recommended by xvfb, so not installed without it)
  xvfb xauth xdotool x11-utils imagemagick
  # xmodmap: binds the letters of other scripts to keys before xdotool types them
  x11-xserver-utils
  # reading and driving the real program through the accessibility bus:
  # a private D-Bus session, the AT-SPI bus and registry, and pyatspi for
  # Debian's python3
  dbus-bin dbus-daemon at-spi2-core python3-pyatspi
  # X client library for the close-request helper and the start benchmark
  libxcb1-dev
  # printing: a private scheduler whose queue keeps each job's PDF; poppler's
  # tools read the PDFs back (and make a job's copies)
  cups-daemon cups-client poppler-utils libqt6printsupport6
  # print jobs handed to the queue through libcups, which reports refusals
  libcups2-dev
  # character set conversion of the order document
  libc-bin
  # checking the manual pages (man -l, lexgrog)
  man-db groff-base
  mawk # the yardstick of bench/zonmere_lookup_bench.sh (a hash join in awk)
)

cd "$(dirname "$0")/.."
source scripts/lib/packages.sh
installPackages setup "${packages[@]}"
[ "${1:-}" != --no-suites ] || exit 0
for suite in "${suitesWithPackages[@]}"; do
  bash "$suite" --install-only
done
