#!/usr/bin/env bash
# The fit workflow in the real program, in a virtual X server with an
# accessibility bus: fit_workflow.py drives the window and checks it, the
# screenshots (fit-start.png, fit-result.png and those of the automatic fit) stay in the
# artefact folder.
#   fit_workflow.sh ORVEX ORVEX-SAMPLES ARTEFACT-DIR
set -euo pipefail
orvex=$1
samples_tool=$2
out=$3
source "$(dirname "$0")/screenshot_common.sh"
rm -f "$out"/fit-*.png
here=$(cd "$(dirname "$0")" && pwd)

# Each test starts its search for a free display at a number of its own:
# one test's server may still be going away when the next one starts.
HOME="$work" XDG_CONFIG_HOME="$work/config" xvfb-run -n 130 -a -s "-screen 0 1920x1080x24" dbus-run-session bash -c '
  here=$1; out=$2; work=$3; shift 3
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  bus=$!
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" 2>"$work/stderr" &
  pid=$!
  status=0
  /usr/bin/python3 "$here/fit_workflow.py" "$out" "$work/samples" || status=$?
  kill "$pid" "$bus" 2>/dev/null || true
  if [ $status -ne 0 ]; then echo "the program'"'"'s standard error:"; cat "$work/stderr"; fi
  exit $status
' _ "$here" "$out" "$work" "$orvex" "$work/samples/glow-lif-fitted.orx" "$work/samples/glow-caso4.orx" \
  "$work/samples/glow-quartz.orx" 2>&1 | grep -v "dbus-daemon\|SpiRegistry daemon"
status=${PIPESTATUS[0]}
echo "screenshots: $out/fit-*.png"
exit $status
