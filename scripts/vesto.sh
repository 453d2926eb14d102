#!/usr/bin/env bash
# Sets up VESTO on Debian 12 and builds it:
#   scripts/vesto.sh run      install what is missing, build the program, start vesto
#                             (simulated cameras)
#   scripts/vesto.sh test     install what is missing, build with the sanitizers, run every
#                             test, then build the Debian package and try it unpacked
#   scripts/vesto.sh package  install what is missing, build the Debian package
#                             (build/package/vesto_<version>-1_<arch>.deb)
#   scripts/vesto.sh fuzz     install clang, run the fuzzers for a bounded time
#                             (scripts/fuzz.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

# The two fonts stand for the faces of the language tables: DejaVu Sans for
# the Latin texts, WenQuanYi Micro Hei for the Chinese and Japanese ones.
packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev
  libcfitsio-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei
  libindi-dev
)
# Building the Debian package: dpkg-shlibdeps finds its dependencies.
package_packages=(dpkg-dev)
# The package check also runs the unpacked programs and looks at what they open.
test_packages=(xvfb xauth imagemagick fitsverify python3-astropy python3-numpy
  desktop-file-utils strace procps
  indi-bin)
fuzz_packages=(clang-14 libclang-rt-14-dev)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=$(nproc)

case "${1:-run}" in
  run)
    install_missing "${packages[@]}"
    cmake --preset dev >/dev/null
    # Only the program and what it reads at start (its palettes); without a
    # display it points to vesto-cli, which is then built too.
    targets=(vesto)
    [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ] && targets+=(vesto-cli)
    cmake --build --preset dev -j "$jobs" --target "${targets[@]}"
    exec ./build/dev/bin/vesto
    ;;
  package)
    install_missing "${packages[@]}" "${package_packages[@]}"
    cmake --preset package >/dev/null
    cmake --build --preset package -j "$jobs"
    cpack --preset deb
    ;;
  test)
    install_missing "${packages[@]}" "${package_packages[@]}" "${test_packages[@]}"
    # Everything under AddressSanitizer and UndefinedBehaviorSanitizer.
    cmake --preset asan >/dev/null
    cmake --build --preset asan -j "$jobs"
    (cd build/asan && ctest --output-on-failure -j "$jobs" --timeout 600)
    # The threads that hand frames over, under ThreadSanitizer.
    # Only the programs of those tests are built there.
    cmake --preset tsan >/dev/null
    threaded=$(cd build/tsan && ctest -N -L threads | awk '/Test +#/ {print $3}')
    cmake --build --preset tsan -j "$jobs" --target $threaded
    (cd build/tsan && ctest --output-on-failure -L threads -j "$jobs" --timeout 600)
    # The Debian package: built, listed, and its programs run unpacked.
    bash scripts/package_check.sh
    ;;
  fuzz)
    install_missing "${packages[@]}" "${fuzz_packages[@]}"
    exec bash scripts/fuzz.sh "${@:2}"
    ;;
  *)
    echo "usage: scripts/vesto.sh run|test|package|fuzz" >&2
    exit 2
    ;;
esac
