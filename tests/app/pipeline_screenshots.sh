#!/usr/bin/env bash
# The real program in a virtual X server with the sample spectrum, driven by
# its keys as a user drives it: the 3D curves as opened, then "数据处理" from
# the menu "三维计算(&3)" with one temperature compression and two smoothing
# passes along the wavelength entered in its dialog.  The pipeline ends in
# the contour map.  Both pictures are kept as test artefacts
# (pipeline-before.png, pipeline-processed.png).
#   pipeline_screenshots.sh ORVEX ORVEX-SAMPLES ARTEFACT-DIR
set -euo pipefail
orvex=$1
samples_tool=$2
out=$3
source "$(dirname "$0")/screenshot_common.sh"
rm -f "$out"/pipeline-*.png

# Each test starts its search for a free display at a number of its own:
# one test's server may still be going away when the next one starts.
HOME="$work" XDG_CONFIG_HOME="$work/config" xvfb-run -n 125 -a -s "-screen 0 1920x1080x24" bash -c '
  out=$1; log=$2; shift 2
  "$@" 2>"$log" &
  pid=$!
  "$WAIT_FOR_WINDOW"
  win=$(xdotool search --name "释光数据分析软件" | head -1)
  keys() { xdotool key --delay 150 "$@"; sleep 0.8; }
  xdotool mousemove 700 400 click 1   # the view takes the keys
  sleep 0.5
  import -window root "$out/pipeline-before.png"
  keys alt+3 Up Return                # 数据处理, the last item
  # The dialog: spike ratio, range, background, x and y compressions, x
  # smoothing passes.
  keys Tab Tab Tab Tab ctrl+a 1 Tab ctrl+a 2
  keys Return
  sleep 1
  import -window root "$out/pipeline-processed.png"
  kill "$pid"
' _ "$out" "$work/stderr" "$orvex" "$work/samples/spectrum-lif.orx"

# What the program said beyond the offscreen platform's usual warnings.
grep -v "propagateSizeHints\|XDG_RUNTIME_DIR" "$work/stderr" | sed 's/^/the program: /' || true

status=0
view="1000x700+250+100"
for f in before processed; do
  [ -s "$out/pipeline-$f.png" ] || { echo "FAIL no screenshot pipeline-$f.png"; cat "$work/stderr"; exit 1; }
done
mean() { convert "$out/pipeline-$1.png" -crop "$view" +repage -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:; }
check() {  # check NAME VALUES AWK-CONDITION-ON-r,g,b
  if echo "$2" | awk "{ r=\$1; g=\$2; b=\$3; exit !($3) }"; then
    echo "ok   $1: $2"
  else
    echo "FAIL $1: $2 (wanted $3)"
    status=1
  fi
}
# The 3D curves: thin lines on the dark blue background; the contour map
# fills the plot with its colours.
check "3D curves before"      "$(mean before)"    'b > 0.35 && r < 0.15 && g < 0.25'
check "contour map after"     "$(mean processed)" 'g > 0.3'
[ $status -eq 0 ] || { echo "the program's standard error:"; cat "$work/stderr"; }
echo "screenshots: $out/pipeline-before.png $out/pipeline-processed.png"
exit $status
