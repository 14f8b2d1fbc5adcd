#!/usr/bin/env bash
# The automatic fit in the real program, on a reference glow curve of the
# shared data: auto_fit_workflow.py drives the window over the
# accessibility bus in a virtual X server.  Skipped (77) without the curve.
#   auto_fit_workflow.sh ORVEX ORVEX-TOOL CURVE ARTEFACT-DIR
set -euo pipefail
orvex=$1
tool=$2
curve=$3
out=$4
if [ ! -f "$curve" ]; then
  echo "skipped: no reference curve $curve"
  exit 77
fi
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(cd "$(dirname "$0")" && pwd)
# A copy of its own: the window's title starts with the curve's folder.
cp "$curve" "$work/"
curve="$work/$(basename "$curve")"

HOME="$work" XDG_CONFIG_HOME="$work/config" xvfb-run -n 150 -a -s "-screen 0 1920x1080x24" dbus-run-session bash -c '
  here=$1; out=$2; work=$3; tool=$4; curve=$5; shift 5
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  bus=$!
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" 2>"$work/stderr" &
  pid=$!
  status=0
  /usr/bin/python3 "$here/auto_fit_workflow.py" "$out" "$curve" "$tool" || status=$?
  kill "$pid" "$bus" 2>/dev/null || true
  if [ $status -ne 0 ]; then echo "the program'"'"'s standard error:"; cat "$work/stderr"; fi
  exit $status
' _ "$here" "$out" "$work" "$tool" "$curve" "$orvex" "$curve" 2>&1 | grep -v "dbus-daemon\|SpiRegistry daemon"
exit "${PIPESTATUS[0]}"
