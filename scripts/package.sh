#!/usr/bin/env bash
# Builds the Debian package in Release, in build-package, and prints the path
# of tolvane_<version>_amd64.deb.
#   scripts/package.sh [--no-install]   (--no-install: skip install-deps.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

[[ ${1-} == --no-install ]] || bash scripts/install-deps.sh >&2

# Debian's hardening flags (fortified functions, stack protector, read-only
# relocations bound at start-up), as its own packages get them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >&2
cmake --build build-package -j2 >&2
rm -f build-package/tolvane_*.deb
(cd build-package && cpack -G DEB >&2)
ls "$PWD"/build-package/tolvane_*_amd64.deb
