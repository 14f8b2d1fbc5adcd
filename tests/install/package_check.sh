#!/usr/bin/env bash
# The program as a Debian package: the launcher and the metadata validate;
# the package built by CPack from the build holds every piece and depends on
# the libraries and data the program uses; installed into a temporary root,
# its orvex-tool runs and its record type is given to a .orx file by name
# and, renamed to .dat, by content, while a text file stays text.
#   package_check.sh SOURCE-DIR BUILD-DIR
set -euo pipefail
src=$1
build=$2
for tool in desktop-file-validate appstreamcli cpack dpkg-deb dpkg-shlibdeps update-mime-database gio; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
ok() { echo "ok   $1"; }
fail() { echo "FAIL $1"; status=1; }

desktop-file-validate "$src/resources/linux/org.orvex.Orvex.desktop" && ok "desktop file validates" || fail "desktop file"
appstreamcli validate --no-net "$src/resources/linux/org.orvex.Orvex.metainfo.xml" >"$work/as.log" 2>&1 &&
  ok "metainfo validates" || { cat "$work/as.log"; fail "metainfo"; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/pkg/orvex_*.deb)
dpkg-deb -c "$deb" >"$work/list"
for piece in ./usr/bin/orvex ./usr/bin/orvex-tool \
             ./usr/share/applications/org.orvex.Orvex.desktop \
             ./usr/share/metainfo/org.orvex.Orvex.metainfo.xml \
             ./usr/share/mime/packages/org.orvex.Orvex.xml \
             ./usr/share/icons/hicolor/scalable/apps/org.orvex.Orvex.svg \
             ./usr/share/icons/hicolor/16x16/apps/org.orvex.Orvex.png \
             ./usr/share/icons/hicolor/48x48/apps/org.orvex.Orvex.png \
             ./usr/share/icons/hicolor/256x256/apps/org.orvex.Orvex.png \
             ./usr/share/man/man1/orvex.1 ./usr/share/man/man1/orvex-tool.1; do
  grep -q " $piece\$" "$work/list" && ok "package holds $piece" || fail "package lacks $piece"
done
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libcanberra0 fonts-noto-cjk sound-theme-freedesktop qt6-translations-l10n; do
  case "$depends" in *"$dep"*) ok "depends on $dep" ;; *) fail "no dependency on $dep: $depends" ;; esac
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
"$root/usr/bin/orvex-tool" --help >"$work/help" && grep -q "orvex-tool fit" "$work/help" &&
  ok "the installed orvex-tool --help runs" || fail "installed orvex-tool --help"
"$root/usr/bin/orvex-tool" samples "$work/files" >/dev/null
cp "$work/files/glow-caso4.orx" "$work/files/renamed.dat"
printf 'temperature\tcounts\n300\t1\n' >"$work/files/curve.txt"
update-mime-database "$root/usr/share/mime"
type_of() {
  XDG_DATA_DIRS="$root/usr/share:/usr/share" XDG_DATA_HOME="$work/home" \
    gio info -a standard::content-type "$1" | sed -n 's/.*standard::content-type: //p'
}
for f in glow-caso4.orx renamed.dat; do
  t=$(type_of "$work/files/$f")
  [ "$t" = application/x-orvex-record ] && ok "$f is a record" || fail "$f has type $t"
done
t=$(type_of "$work/files/curve.txt")
[ "$t" = text/plain ] && ok "curve.txt stays text" || fail "curve.txt has type $t"
exit $status
