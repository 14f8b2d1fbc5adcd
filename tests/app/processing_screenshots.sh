#!/usr/bin/env bash
# The real program in a virtual X server, driven by its keys and menus as a
# user drives it: the noisy sample glow curve of a natural quartz, then the
# same after "数据平滑", then after "载入本底" on the CaSO4 curve and
# "二维减本底" on the quartz.  Each picture is kept as a test artefact
# (curve-before.png, curve-smoothed.png, curve-background.png), and each
# step must change what the view shows.
#   processing_screenshots.sh ORVEX ORVEX-SAMPLES ARTEFACT-DIR
set -euo pipefail
orvex=$1
samples_tool=$2
out=$3
source "$(dirname "$0")/screenshot_common.sh"
rm -f "$out"/curve-*.png

# Each test starts its search for a free display at a number of its own:
# one test's server may still be going away when the next one starts.
HOME="$work" XDG_CONFIG_HOME="$work/config" xvfb-run -n 120 -a -s "-screen 0 1920x1080x24" bash -c '
  out=$1; log=$2; shift 2
  "$@" 2>"$log" &
  pid=$!
  "$WAIT_FOR_WINDOW"
  win=$(xdotool search --name "释光数据分析软件" | head -1)
  keys() { xdotool key --window "$win" --delay 150 "$@"; sleep 0.8; }
  xdotool mousemove 700 400 click 1   # the view takes the keys
  sleep 0.5
  import -window root "$out/curve-before.png"
  keys alt+2 Return                   # 数据平滑, the first item
  import -window root "$out/curve-smoothed.png"
  keys Down                           # the CaSO4 curve
  keys alt+2 Down Return              # 载入本底
  keys Up                             # back to the quartz
  keys alt+2 Down Down Return         # 二维减本底
  import -window root "$out/curve-background.png"
  kill "$pid"
' _ "$out" "$work/stderr" "$orvex" "$work/samples/glow-caso4.orx" "$work/samples/glow-quartz.orx"

# What the program said beyond the offscreen platform's usual warnings.
grep -v "propagateSizeHints\|XDG_RUNTIME_DIR" "$work/stderr" | sed 's/^/the program: /' || true

status=0
view="1400x800+230+90"
for f in before smoothed background; do
  [ -s "$out/curve-$f.png" ] || { echo "FAIL no screenshot curve-$f.png"; cat "$work/stderr"; exit 1; }
done
# Pixels of the view that differ between two pictures.
differ() {
  convert "$out/curve-$1.png" -crop "$view" +repage "$work/a.png"
  convert "$out/curve-$2.png" -crop "$view" +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true
}
for pair in "before smoothed" "smoothed background"; do
  set -- $pair
  n=$(differ "$1" "$2")
  if [ "${n%%.*}" -gt 200 ]; then
    echo "ok   $1 -> $2: $n pixels of the view changed"
  else
    echo "FAIL $1 -> $2: only $n pixels of the view changed"
    status=1
  fi
done
[ $status -eq 0 ] || { echo "the program's standard error:"; cat "$work/stderr"; }
echo "screenshots: $out/curve-before.png $out/curve-smoothed.png $out/curve-background.png"
exit $status
