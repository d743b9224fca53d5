#!/usr/bin/env bash
# Installs what the build and the tests need (Debian packages), then builds Release into build/:
# the targets named as arguments, or everything. JOBS=N builds with N jobs (default: the cores).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make pkg-config libsdl2-dev libgif-dev libpng-dev libgtest-dev libbenchmark-dev libxtst-dev libx11-dev libxfixes-dev libxext-dev libxrender-dev)
if [ "${ARMPANEL_WITH_TEST_TOOLS:-0}" = 1 ]; then
  packages+=(xvfb xauth xdotool x11-apps imagemagick clang libclang-rt-14-dev dpkg-dev file lintian desktop-file-utils appstream liburdfdom-tools)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

targets=()
for t in "$@"; do targets+=(--target "$t"); done
# ARMPANEL_WERROR=1 (./test.sh) makes any compiler warning an error in build/
werror=()
[ "${ARMPANEL_WERROR:-0}" = 1 ] && werror=(-DARMPANEL_WERROR=ON)
build() { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${werror[@]}" >/dev/null && cmake --build build -j"${JOBS:-$(nproc)}" "${targets[@]}"; }
if [ "${ARMPANEL_QUIET_BUILD:-0}" = 1 ]; then
  # one line while building; the log only when the build fails
  echo "building ${*:-everything} (log in build/build.log)"
  mkdir -p build
  if ! build >build/build.log 2>&1; then
    cat build/build.log
    echo "the build failed"
    exit 1
  fi
else
  build
fi
