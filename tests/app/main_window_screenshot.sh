#!/usr/bin/env bash
# Starts the real program in a virtual X server with two sample glow curves,
# takes a screenshot with ImageMagick and checks, by the colours of its
# regions, that the window shows its menu bar, toolbar, view, fit bar and
# information pane.  The screenshot is kept as a test artefact.
#   main_window_screenshot.sh ORVEX ORVEX-SAMPLES ARTEFACT-DIR
set -euo pipefail
orvex=$1
samples_tool=$2
out=$3
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$samples_tool" "$work/samples" >/dev/null
shot="$out/main-window.png"
rm -f "$shot"

# The program runs with settings of its own, in a 1920 x 1080 screen.
HOME="$work" XDG_CONFIG_HOME="$work/config" xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  "$1" "$2" "$3" 2>"$5" &
  pid=$!
  for i in $(seq 1 150); do
    xwininfo -root -tree 2>/dev/null | grep -q "(\"orvex\"" && break
    sleep 0.1
  done
  sleep 1.5
  import -window root "$4"
  kill "$pid"
' _ "$orvex" "$work/samples/glow-lif-fitted.orx" "$work/samples/glow-caso4.orx" "$shot" "$work/stderr"

[ -s "$shot" ] || { echo "no screenshot"; cat "$work/stderr"; exit 1; }

# Mean red, green and blue (0..1) of a region WxH+X+Y.
mean() { convert "$shot" -crop "$1" +repage -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:; }
check() {  # check NAME REGION AWK-CONDITION-ON-r,g,b
  local m
  m=$(mean "$2")
  if echo "$m" | awk "{ r=\$1; g=\$2; b=\$3; exit !($3) }"; then
    echo "ok   $1: $m"
  else
    echo "FAIL $1: $m (wanted $3)"
    status=1
  fi
}
status=0
check "menu bar"          400x18+0+2      'r > 0.7 && g > 0.7 && b > 0.7'
check "menu texts"        400x18+0+2      'r < 0.97'
check "toolbar icons"     700x30+0+26     'r < 0.93'
check "view background"   600x400+200+200 'r < 0.05 && g < 0.05 && b > 0.4 && b < 0.5'
check "fit bar"           230x400+1660+90 'r > 0.75 && g > 0.75 && b > 0.75'
check "information pane"  900x80+15+915   'r > 0.8 && g > 0.8 && b > 0.8'
check "summary text"      900x80+15+915   'r < 0.99'
echo "screenshot: $shot"
exit $status
