#!/bin/sh
# Regenerates every PNG under pictures/ and icons/hicolor/ from the SVG sources.
# The PNGs are kept in the repository; the build never runs this.
# Needs rsvg-convert (librsvg2-bin) and optipng.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
cd "$here"

appid=org.korvendel.Korvendel

for tool in rsvg-convert optipng; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "render.sh: $tool is missing (apt-get install librsvg2-bin optipng)" >&2
        exit 1
    fi
done

# render SVG WIDTH HEIGHT OUT [BACKGROUND]
render() {
    if [ -n "${5:-}" ]; then
        rsvg-convert -w "$2" -h "$3" -b "$5" -o "$4" "$1"
    else
        rsvg-convert -w "$2" -h "$3" -o "$4" "$1"
    fi
    # no ancillary chunks (times, text): the files stay small and byte-stable
    optipng -quiet -o7 -strip all "$4"
}

mkdir -p pictures

# The two window pictures sit on the black windows as plain bitmaps: opaque.
render src/logo.svg 104 39 pictures/logo.png black
render src/logo.svg 208 78 pictures/logo@2x.png black
render src/about.svg 118 195 pictures/about.png black
render src/about.svg 236 390 pictures/about@2x.png black

# Button pictures keep their transparency for the flat buttons.
for name in new edit delete close save; do
    render "src/$name.svg" 16 16 "pictures/$name.png"
    render "src/$name.svg" 32 32 "pictures/$name@2x.png"
done

for size in 16 22 24 32 48 64 128 256; do
    dir="icons/hicolor/${size}x${size}/apps"
    mkdir -p "$dir"
    render icons/korvendel.svg "$size" "$size" "$dir/$appid.png"
done

# The Windows program's icon: the same PNGs in one .ico, which Windows
# Vista and later read as they are.
python3 - "$appid" <<'PY'
import struct, sys
sizes = [16, 24, 32, 48, 64, 128, 256]
images = [open(f"icons/hicolor/{s}x{s}/apps/{sys.argv[1]}.png", "rb").read() for s in sizes]
offset = 6 + 16 * len(images)
entries = b""
for size, image in zip(sizes, images):
    entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
    offset += len(image)
with open("icons/korvendel.ico", "wb") as ico:
    ico.write(struct.pack("<HHH", 0, 1, len(images)) + entries + b"".join(images))
PY
