#!/usr/bin/env bash
# Starts the real program in a virtual X server, takes a screenshot with
# ImageMagick and checks, by the colours of its regions, what the window
# shows.  The screenshot is kept as a test artefact.
#   main_window_screenshot.sh glow|contour ORVEX ORVEX-SAMPLES ARTEFACT-DIR
#     glow:    two sample glow curves, the fitted one current: menu bar,
#              toolbar, view with the curve and its two fitted peaks, fit bar
#              and information pane
#     contour: the sample spectrum, switched to the contour map by a click on
#              the toolbar's contour button
set -euo pipefail
mode=$1
orvex=$2
samples_tool=$3
out=$4
source "$(dirname "$0")/screenshot_common.sh"
shot="$out/$mode.png"
rm -f "$shot"
if [ "$mode" = glow ]; then
  files=("$work/samples/glow-caso4.orx" "$work/samples/glow-lif-fitted.orx")
  clicks=""
else
  files=("$work/samples/spectrum-lif.orx")
  clicks="278 42"  # the contour button, eighth on the 24-pixel toolbar
fi

# The program runs with settings of its own, in a 1920 x 1080 screen.  Each
# test starts its search for a free display at a number of its own: one
# test's server may still be going away when the next one starts.
display=110
[ "$mode" = contour ] && display=115
HOME="$work" XDG_CONFIG_HOME="$work/config" xvfb-run -n "$display" -a -s "-screen 0 1920x1080x24" bash -c '
  shot=$1; log=$2; clicks=$3; shift 3
  "$@" 2>"$log" &
  pid=$!
  "$WAIT_FOR_WINDOW"
  if [ -n "$clicks" ]; then
    xdotool mousemove $clicks click 1
    sleep 1
  fi
  import -window root "$shot"
  kill "$pid"
' _ "$shot" "$work/stderr" "$clicks" "$orvex" "${files[@]}"

[ -s "$shot" ] || { echo "no screenshot"; cat "$work/stderr"; exit 1; }
# What the program said beyond the offscreen platform's usual warnings.
grep -v "propagateSizeHints\|XDG_RUNTIME_DIR" "$work/stderr" | sed 's/^/the program: /' || true

# Mean red, green and blue (0..1) of a region WxH+X+Y; the share of pixels
# of a colour in it.
mean() { convert "$shot" -crop "$1" +repage -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:; }
share() { convert "$shot" -crop "$1" +repage -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:mean.r]' info:; }
status=0
check() {  # check NAME VALUES AWK-CONDITION-ON-$1..$3
  if echo "$2" | awk "{ r=\$1; g=\$2; b=\$3; exit !($3) }"; then
    echo "ok   $1: $2"
  else
    echo "FAIL $1: $2 (wanted $3)"
    status=1
  fi
}
view="1000x700+250+100"
check "menu bar"         "$(mean 400x18+0+2)"     'r > 0.7 && g > 0.7 && b > 0.7 && r < 0.97'
check "toolbar icons"    "$(mean 700x30+0+26)"    'r < 0.93'
check "fit bar"          "$(mean 230x400+1660+90)" 'r > 0.75 && g > 0.75 && b > 0.75'
check "information pane" "$(mean 900x80+15+915)"  'r > 0.8 && g > 0.8 && b > 0.8 && r < 0.99'
if [ "$mode" = glow ]; then
  check "dark blue view"     "$(mean $view)"                  'b > 0.35 && r < 0.1'
  # The view reaches the fit bar: no stale picture of a bar between them.
  check "view up to the bar" "$(mean 100x300+1300+150)"       'b > 0.35 && r < 0.1'
  check "green axis labels"  "$(share 300x700+0+90 '#00ff00')" 'r > 0.001'
  check "white data points"  "$(share $view '#ffffff')"       'r > 0.0005'
  check "yellow fitted peak" "$(share $view '#ffff00')"       'r > 0.00005'
  check "red selected peak"  "$(share $view '#ff0000')"       'r > 0.0003'
else
  check "blue to cyan map"    "$(mean $view)"                  'b > 0.6 && g > 0.3'
  check "white above range"   "$(share $view '#ffffff')"       'r > 0.05'
  check "red ramp end"        "$(share $view '#ff0000')"       'r > 0.0001'
fi
echo "screenshot: $shot"
exit $status
