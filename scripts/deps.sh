# SPDX-License-Identifier: MIT
# Shared by scripts/run and scripts/test: installs what a fresh Debian 12 machine lacks.
# As root it installs with apt-get; as anyone else it prints the exact command and stops.
TRONKEL_PACKAGES="cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev \
libsdl2-image-dev libpng-dev nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libgtest-dev \
libbenchmark-dev libboost-dev libcpp-httplib-dev libsqlite3-dev libpq-dev libzstd-dev fonts-dejavu-core \
help2man man-db bsdextrautils desktop-file-utils appstream systemd gettext"
# scripts/package and its test need these as well.
TRONKEL_PACKAGING_PACKAGES="dpkg-dev lintian curl iproute2"
# scripts/fuzz only: clang and its libFuzzer runtime.
TRONKEL_FUZZ_PACKAGES="clang-14 libclang-rt-14-dev"
# The browser build and its test: the compiler, the source packages' tools, a headless browser,
# node to drive it, python3 to serve the page, openssl to name the test server's key.
TRONKEL_WEB_PACKAGES="emscripten dpkg-dev chromium nodejs python3 openssl"

tronkel_install_deps() {
  local missing=""
  for p in $TRONKEL_PACKAGES "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $p"
    fi
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq $missing >/dev/null || {
      echo "apt-get could not install:$missing" >&2
      exit 1
    }
  else
    echo "Some packages are missing. Install them with:"
    echo "  sudo apt-get install -y$missing"
    exit 1
  fi
}
