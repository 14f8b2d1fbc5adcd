#!/usr/bin/env bash
# Set-up helper for a Debian 12 machine: installs the Debian packages that are
# missing, builds, and then starts the program or runs the tests.
#
#   scripts/orvex.sh run        install, build, write the samples and start the program
#   scripts/orvex.sh test       install, build and run every test
#   scripts/orvex.sh sanitize   the core's tests again, built with AddressSanitizer and UBSan
#   scripts/orvex.sh fuzz [SECONDS]  every fuzz target for SECONDS in all (default 60), with clang's
#                               libFuzzer, AddressSanitizer and UBSan; a finding, or no clang, fails it
#   scripts/orvex.sh package    a Debian package of the program in build-package/ (CPack)
#   scripts/orvex.sh check      the code is formatted as .clang-format says, clang-tidy finds nothing
#                               (.clang-tidy), and no folder includes one above it
#                               (platform < fitting < formats < document < processing2d < processing3d < view
#                               < commands < app)
#
# apt-get runs through sudo when the script is not run as root.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

# Each package and why it is needed.
packages=(
  build-essential   # compiler and make
  cmake             # build system
  libgtest-dev      # GoogleTest for the core's tests
  libgmock-dev      # GoogleTest's mocking half, packaged with it
  libbenchmark-dev  # Google Benchmark for the programs under bench/
  nlohmann-json3-dev  # orvex-tool fit --json writes its results with it
  libpugixml-dev    # reads the XML of lexsyg XSYG files
  pkg-config        # finds libcanberra
  qt6-base-dev      # Qt 6 Widgets, PrintSupport and Test for the desktop program
  qt6-svg-dev       # renders the toolbar artwork at build time; SVG export of the plot
  qt6-qpa-plugins   # the X11 and offscreen platforms Qt draws on
  qt6-translations-l10n  # Qt's own dialogs (file, colour, print) in Chinese
  libx11-dev        # reads the Caps/Num/Scroll lock indicators
  libcanberra-dev   # the error sound
  libcanberra-pulse # ... played through PulseAudio or PipeWire
  sound-theme-freedesktop  # the "dialog-error" sound itself
  fonts-noto-cjk    # Chinese texts in Simplified Chinese forms
  fonts-liberation2 # metric-compatible faces for the templates' Western fonts
  xvfb              # a virtual X server for the end-to-end test
  xauth             # ... which xvfb-run needs
  x11-utils         # xwininfo: the test waits for the window
  xdotool           # ... and clicks into it
  imagemagick       # the test's screenshot and its colour checks
  poppler-utils     # pdftotext: the tests read the text of exported and printed PDFs
  dbus-daemon       # dbus-run-session: a private bus for the fit workflow test ...
  at-spi2-core      # ... with the accessibility bus, on which Qt shows its controls
  python3-pyatspi   # ... that the test's system-python driver finds and presses
  locales           # locale sources: a test proves a decimal-comma locale changes no number
  dpkg-dev          # dpkg-shlibdeps: the package's library dependencies
  desktop-file-utils  # desktop-file-validate checks the launcher
  appstream         # appstreamcli checks the AppStream metadata
  shared-mime-info  # update-mime-database: the package test's private MIME database
  libglib2.0-bin    # gio: ... and the type it gives a record
)

# Only for `fuzz`: clang with its libFuzzer and sanitizer runtimes.
fuzz_packages=(clang libclang-rt-dev)
# Only for `check`: the formatter and the linter (which reads the build's
# compile commands, so the build's packages come too).
check_packages=(clang-format clang-tidy git)

# Fails when a folder of src/ includes one that depends on it, or the core
# includes Qt.
check_layers() {
  local order=(platform fitting formats document processing2d processing3d analysis view commands picture app) status=0 i j
  for ((i = 0; i < ${#order[@]}; i++)); do
    [ -d "$root/src/${order[i]}" ] || continue
    for ((j = i + 1; j < ${#order[@]}; j++)); do
      if grep -rn "#include \"${order[j]}/" "$root/src/${order[i]}"; then
        echo "src/${order[i]} must not include src/${order[j]}"
        status=1
      fi
    done
  done
  if grep -rln "#include <Q" "$root"/src/{platform,fitting,formats,document,processing2d,processing3d,analysis,view,commands} 2>/dev/null; then
    echo "the core must not include Qt"
    status=1
  fi
  return $status
}

install_missing() {  # install_missing [PACKAGE...]: the list above, or the ones named
  local missing=() p
  local wanted=("${packages[@]}")
  [ $# -gt 0 ] && wanted=("$@")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {  # build DIR [cmake options...]; ORVEX_WERROR=ON (CI) makes warnings errors
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_WERROR="${ORVEX_WERROR:-OFF}" "$@"
  cmake --build "$dir" -j"$jobs"
}

case "${1:-}" in
  run)
    install_missing
    build "$root/build"
    "$root/build/tools/samples/orvex-samples" "$root/samples" >/dev/null
    echo "Sample files written to $root/samples."
    curves=("$root"/samples/glow-*.orx)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window can open."
      echo "To start the program in a virtual X server instead:"
      echo "  xvfb-run -a -s '-screen 0 1920x1080x24' $root/build/src/app/orvex ${curves[*]}"
      exit 1
    fi
    exec "$root/build/src/app/orvex" "${curves[@]}"
    ;;
  test)
    install_missing
    build "$root/build"
    ctest --test-dir "$root/build" --output-on-failure -j"$jobs"
    ;;
  package)
    install_missing
    build "$root/build-package" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DORVEX_BUILD_TESTS=OFF -DORVEX_BUILD_BENCH=OFF
    (cd "$root/build-package" && cpack -G DEB)
    echo "Package: $(ls "$root"/build-package/orvex_*.deb)"
    echo "Install it with: sudo apt-get install $(ls "$root"/build-package/orvex_*.deb)"
    ;;
  sanitize)
    install_missing
    build "$root/build-sanitize" -DORVEX_SANITIZE=ON -DORVEX_BUILD_BENCH=OFF -DORVEX_BUILD_SHELL=OFF
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs"
    ;;
  check)
    install_missing "${packages[@]}" "${check_packages[@]}"
    check_layers
    cd "$root"
    git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
    # The linter needs only the compile commands, not a build.
    cmake -S "$root" -B "$root/build-tidy" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
      -DORVEX_BUILD_TESTS=OFF -DORVEX_BUILD_BENCH=OFF >/dev/null
    run-clang-tidy -p "$root/build-tidy" -j"$jobs" -quiet "$root/(src|tools)/.*\.cpp" >"$root/build-tidy/tidy.log" 2>&1 || {
      grep -E "(warning|error):" "$root/build-tidy/tidy.log" | sort -u
      echo "clang-tidy found the above (.clang-tidy says what it checks); the whole log is build-tidy/tidy.log."
      exit 1
    }
    echo "Layers, formatting and clang-tidy's checks are as they should be."
    ;;
  fuzz)
    seconds=${2:-60}
    # Fuzzing is the readers' safety net: without clang it fails, it is
    # not skipped.
    install_missing "${packages[@]:0:2}" "${fuzz_packages[@]}"
    if ! command -v clang++ >/dev/null 2>&1; then
      echo "Fuzzing cannot run: clang is not installed."
      exit 1
    fi
    build "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DORVEX_FUZZ=ON \
      -DORVEX_BUILD_TESTS=OFF -DORVEX_BUILD_BENCH=OFF -DORVEX_BUILD_SHELL=OFF
    # Every target has a seed folder of its own (the CMake file checks it).
    targets=()
    for d in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
    each=$(( seconds / ${#targets[@]} ))
    [ "$each" -lt 1 ] && each=1
    forks=$(( jobs < 8 ? jobs : 8 ))  # parallel fuzzing processes
    for t in "${targets[@]}"; do
      # The corpus grows in the build folder; the repository keeps the seeds.
      work="$root/build-fuzz/fuzz-corpus/$t"
      findings="$root/build-fuzz/fuzz-findings"
      mkdir -p "$work" "$findings"
      echo "Fuzzing $t for ${each}s"
      ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$root/build-fuzz/fuzz/fuzz_$t" -fork="$forks" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
        -max_total_time="$each" -max_len=16384 -timeout=30 \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/$t-" \
        "$work" "$root/fuzz/corpus/$t" "$root/fuzz/regressions/$t"
    done
    ;;
  *)
    sed -n '2,14p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
