#!/usr/bin/env bash
# Builds the Debian package as a user would (cmake --preset package, cpack),
# lists it, and tries what it holds without installing it: the programs run
# from the unpacked tree, the C header compiles against the library, the
# window program starts, finds its palettes and keeps its settings in the
# user's folder. Ends non-zero at the first thing that is not as it should be.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
cmake --preset package >/dev/null
cmake --build --preset package -j "$jobs"
rm -f build/package/vesto_*.deb
cpack --preset deb >/dev/null
deb=$(ls build/package/vesto_*.deb)

fail() {
  echo "package check: $*" >&2
  exit 1
}

echo "== $deb ($(stat -c %s "$deb") bytes)"
dpkg-deb --info "$deb"
echo "== contents"
dpkg-deb --contents "$deb"

version=$(dpkg-deb --field "$deb" Version)
version=${version%-*}
depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libcfitsio \
               libopencv-core libopencv-imgproc libopencv-imgcodecs libindiclient; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
libdir=$(dirname "$(find "$root/usr/lib" -name 'libvesto_decoders.so.*' -type f)")
for file in usr/bin/vesto usr/bin/vesto-cli \
            usr/include/vesto/decoders_c.h usr/include/vesto/decoders_export.h \
            usr/share/vesto/LUTMAP/Linear.bmp usr/share/vesto/LUTMAP/ThermalMAP.bmp \
            usr/share/vesto/LUTMAP/FalseColor.bmp usr/share/vesto/LUTMAP/NegativeFilm.BMP \
            usr/share/applications/vesto.desktop \
            usr/share/icons/hicolor/scalable/apps/vesto.svg \
            usr/share/icons/hicolor/48x48/apps/vesto.png \
            usr/share/bash-completion/completions/vesto-cli; do
  [ -f "$root/$file" ] || fail "$file is missing"
done
[ -L "$libdir/libvesto_decoders.so" ] || fail "the library's link for linking is missing"
[ -f "$libdir/pkgconfig/vesto-decoders.pc" ] || fail "vesto-decoders.pc is missing"
desktop-file-validate "$root/usr/share/applications/vesto.desktop"
/usr/bin/python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
  "$root/usr/share/icons/hicolor/scalable/apps/vesto.svg"
[ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/48x48/apps/vesto.png")" = 48x48 ] ||
  fail "the PNG icon is not 48 x 48"

# The programs, run where they were unpacked: they find their library there.
echo "== unpacked vesto-cli --version"
out=$("$root/usr/bin/vesto-cli" --version)
echo "$out"
[ "$out" = "vesto-cli $version" ] || fail "vesto-cli --version says \"$out\", the package is $version"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/vesto" --version)
[ "$out" = "vesto $version" ] || fail "vesto --version says \"$out\""
echo "== unpacked vesto-cli scan"
out=$(VESTO_SIM_CAMERAS=NVX42S-0,KR770-0 VESTO_SIM_CODE_NVX42S_0=23,08,0,0,0,0,0,01 \
      "$root/usr/bin/vesto-cli" scan)
echo "$out"
[ "$out" = "$(printf '[NVX42] NVX42S-0 FW 2-3-8\n[KR770] KR770-0 FW 3-4-3')" ] ||
  fail "vesto-cli scan lists something else"

# Another program compiles against the C header and calls the library.
echo "== a C program on the decoder library"
cat >"$root/use_decoders.c" <<'EOF'
#include <stdio.h>
#include <stdlib.h>
#include <vesto/decoders_c.h>

int main(void) {
    /* A 1408 x 2 frame halved: 704 x 1, the mean of each 2 x 2 block. */
    const size_t bytes = ZoomIn2X_RequiredBytes(2);
    uint8_t* frame = calloc(bytes, 1);
    if (bytes != 2816 * 2 || frame == NULL) return 1;
    frame[0] = 10, frame[2] = 20, frame[2816] = 30, frame[2818] = 40;
    ZoomIn2X(frame, 0, 2);
    printf("%zu %d\n", bytes, frame[0] | frame[1] << 8);
    free(frame);
    return 0;
}
EOF
PKG_CONFIG_PATH="$libdir/pkgconfig" \
  cc -std=c99 -Wall -Wextra -pedantic -Werror -o "$root/use_decoders" "$root/use_decoders.c" \
  $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs vesto-decoders)
out=$(LD_LIBRARY_PATH="$libdir" "$root/use_decoders")
[ "$out" = "5632 25" ] || fail "the C program says \"$out\""

# The window program starts, reads its palettes from share/vesto and, closed
# by SIGTERM, saves its settings in the user's folder, not beside itself.
echo "== unpacked vesto, started offscreen"
home="$root/home"
mkdir -p "$home"
strace -f -qq -e trace=openat -o "$root/opened.log" \
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=offscreen \
  VESTO_SIM_CLOCK=virtual "$root/usr/bin/vesto" >"$root/vesto.log" 2>&1 &
tracer=$!
# SIGTERM closes the window once the program has set up its handler for it
# (shown in /proc as a caught signal, bit 15).
for _ in $(seq 300); do
  sleep 0.2
  pid=$(pgrep -P "$tracer") || fail "vesto ended by itself: $(cat "$root/vesto.log")"
  caught=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  (( 16#${caught:-0} & 16#4000 )) && break
done
kill -TERM "$pid"
wait "$tracer" || fail "vesto ended with $?: $(cat "$root/vesto.log")"
for palette in ThermalMAP.bmp Linear.bmp; do
  grep -q "\"$root/usr/share/vesto/LUTMAP/$palette\", O_RDONLY.*= [0-9]" "$root/opened.log" ||
    fail "vesto did not read share/vesto/LUTMAP/$palette"
done
[ -f "$home/.config/vesto/vesto.ini" ] || fail "no settings in ~/.config/vesto: $(cat "$root/vesto.log")"
[ ! -e "$root/usr/bin/vesto.ini" ] || fail "the settings were written beside the program"
echo "package check: $(basename "$deb") is complete and its programs run"
