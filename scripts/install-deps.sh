#!/usr/bin/env bash
# Installs the Debian 12 packages that one level of work needs. Each level
# takes in the levels above it:
#   run    build the programs and run them      (scripts/run.sh, scripts/build.sh)
#   test   build and run every test             (scripts/test.sh)
#   check  the quality gates                    (scripts/check.sh)
# Usage: install-deps.sh [run|test|check]; without a level, everything (check).
# Idempotent and quiet when everything is already present. Run as root.
#
# To add a package, put it on its own line in the list of the first level
# that needs it, with a word on what it is for.
set -euo pipefail

level=${1:-check}

run_packages=(
  g++ make cmake              # the compiler and the build
  pkg-config                  # some of Qt's CMake package files look libraries up with it
  qt6-base-dev                # Qt 6 Widgets, PrintSupport, Test, Network and the platform plugins
  qt6-svg-dev                 # Qt SVG: Velmora Study shows the scree plot the report writes as SVG
  libgl-dev                   # OpenGL headers that Qt's CMake package files ask for
  libeigen3-dev               # the linear algebra of the engine
  libreadstat-dev             # ReadStat: the engine reads SPSS, Stata and SAS files with it
  libzip-dev                  # the ZIP container of .xlsx and .ods workbooks (BSD licence)
  libexpat1-dev               # the XML inside .xlsx and .ods workbooks (MIT licence)
  zlib1g-dev                  # gzip-compressed text files (.csv.gz)
  librsvg2-dev                # librsvg and cairo: velmora-cli draws its plot as PNG and PDF with them
  fonts-urw-base35            # the report's Courier-compatible font
  fonts-dejavu-core           # a default font for the windows
)

test_packages=(
  libbenchmark-dev            # Google Benchmark: bench/ is built with the tests, so it keeps compiling
  poppler-utils               # the print tests read the PDF back (pdftotext, pdfimages, pdftoppm)
  dpkg-dev                    # the Debian package test (dpkg-shlibdeps for CPack)
  appstream                   # the package test validates the metainfo (appstreamcli)
  desktop-file-utils          # the package test validates the desktop entry
  shared-mime-info            # the file-type test builds a MIME database with the package's types (update-mime-database)
  binutils-mingw-w64-x86-64   # the Windows resource test: windres
  gcc-mingw-w64-x86-64-win32  # the Windows resource test: a minimal executable to carry the resource
  icoutils                    # the Windows resource test reads the resource back (wrestool)
  xvfb                        # the window tests on a private X display (tests/support/with_x_display.sh)
  openbox                     # the window manager there, which activates windows as a desktop does
  xdotool                     # types real keys on that display, through the window manager
)

check_packages=(
  clang libclang-rt-dev llvm  # fuzzing: Clang, libFuzzer and the symbolizer
  clang-format                # the layout check of the sources (.clang-format)
  clang-tidy                  # static analysis
  cppcheck                    # static analysis
)

case $level in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  check) packages=("${run_packages[@]}" "${test_packages[@]}" "${check_packages[@]}") ;;
  *)
    echo "Usage: $0 [run|test|check]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Some packages are missing; run this script as root (or with sudo)." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
