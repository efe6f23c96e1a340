#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Veldra
# need, but only those that are missing (apt-get update runs only then).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libqt6opengl6-dev libglu1-mesa-dev
  libtiff-dev libfftw3-dev
  libtiff-tools strace
  clang libclang-rt-dev lld
  xvfb xauth libgl1-mesa-dri ffmpeg libxcb1-dev
  locales
)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # Waits for another installer (an unattended upgrade on a fresh machine)
  # to release the package manager's lock instead of failing at once.
  lock=(-o DPkg::Lock::Timeout=900)
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    $sudo apt-get "${lock[@]}" update && break
    [ "$attempt" -eq 10 ] && exit 1
    echo "apt-get update failed (attempt $attempt); retrying in 30 s" >&2
    sleep 30
  done
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y --no-install-recommends "${missing[@]}"
fi

# Stack files must not depend on the locale: their tests write and read
# numbers under a decimal-comma locale, generated here when missing.
if ! locale -a 2>/dev/null | grep -qx 'de_DE\.utf8'; then
  echo "Generating the locale de_DE.UTF-8"
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
