#!/usr/bin/env bash
# Writes the image fixtures of the tests and benchmarks into $2 with ImageMagick's convert
# ($1). Every picture is small or flat, so this runs in a second.
set -euo pipefail
convert=$1
out=$2
mkdir -p "$out"
cd "$out"

# Sizes and scaling.
"$convert" -size 40x2 xc:black black_40x2.png
"$convert" -size 300x20 xc:black black_300x20.png
"$convert" -size 1000x500 xc:gray30 gray_1000x500.png

# Top half black, bottom half white: after a quarter turn clockwise the right half is black.
"$convert" -size 400x800 xc:white -fill black -draw 'rectangle 0,0 399,399' -quality 95 halves_400x800.jpg

# Fully transparent, narrower and wider than an 80 mm line.
"$convert" -size 300x20 xc:none -define png:color-type=6 transparent_300x20.png
"$convert" -size 700x20 xc:none -define png:color-type=6 transparent_700x20.png

# One pixel whose Rec. 709 luma (126.5) prints black and whose Rec. 601 gray (135.6) prints
# white: the same colour with and without an alpha channel.
"$convert" -size 1x1 'xc:rgb(255,101,1)' -define png:color-type=2 orange_rgb.png
"$convert" -size 1x1 'xc:rgb(255,101,1)' -define png:color-type=6 orange_rgba.png
# Black at alpha 127 (paper) and 128 (ink).
"$convert" -size 1x1 'xc:rgba(0,0,0,0.498)' -define png:color-type=6 black_alpha127.png
"$convert" -size 1x1 'xc:rgba(0,0,0,0.502)' -define png:color-type=6 black_alpha128.png

# The same 16 x 8 picture, left half black and right half white, in every decoded format.
halves=(-size 16x8 xc:white -fill black -draw 'rectangle 0,0 7,7')
"$convert" "${halves[@]}" halves.png
"$convert" "${halves[@]}" PNG48:halves16.png
"$convert" "${halves[@]}" -interlace PNG halves_interlaced.png
# PNG layouts the quick PNG path reads itself: a palette with transparency, gray with alpha,
# and 16-bit colour with alpha.
"$convert" -size 16x8 xc:none -fill black -draw 'rectangle 0,0 7,7' -fill '#C04020' \
  -draw 'point 12,3' PNG8:halves_palette_alpha.png
"$convert" -size 16x8 xc:none -fill black -draw 'rectangle 0,0 7,7' \
  -define png:color-type=4 halves_gray_alpha.png
"$convert" -size 16x8 xc:none -fill black -draw 'rectangle 0,0 7,7' -fill '#C04020' \
  -draw 'point 12,3' -depth 16 -define png:color-type=6 halves_rgba16.png
"$convert" "${halves[@]}" -type TrueColor -quality 95 halves.jpg
"$convert" "${halves[@]}" -quality 95 halves_gray.jpg
"$convert" "${halves[@]}" -type TrueColor -interlace JPEG -quality 95 halves_progressive.jpg
"$convert" "${halves[@]}" halves.gif
"$convert" "${halves[@]}" -interlace GIF halves_interlaced.gif
"$convert" "${halves[@]}" -define webp:lossless=true halves.webp
"$convert" "${halves[@]}" -type TrueColor BMP3:halves24.bmp
"$convert" "${halves[@]}" -type TrueColorAlpha BMP:halves32.bmp
"$convert" "${halves[@]}" -type Palette BMP3:halves8.bmp
"$convert" "${halves[@]}" -type Palette -compress RLE BMP3:halves_rle8.bmp
"$convert" "${halves[@]}" -depth 8 halves.ppm
"$convert" "${halves[@]}" -depth 16 halves16.pgm
"$convert" "${halves[@]}" halves.pbm
"$convert" "${halves[@]}" -compress none halves_plain.ppm
"$convert" "${halves[@]}" halves.tif
# Left half black, right half transparent: transparency prints as paper.
"$convert" -size 16x8 xc:none -fill black -draw 'rectangle 0,0 7,7' halves_transparent.gif

# Benchmark logos: a soft-edged mark with text on a transparent ground.
for side in 1000 400; do
  "$convert" -size "${side}x${side}" xc:none -fill black \
    -draw "circle $((side / 2)),$((side / 2)) $((side / 2)),$((side / 10))" \
    -fill white -font DejaVu-Sans -pointsize $((side / 8)) -gravity center -annotate 0 'LOGO' \
    -blur 0x2 -depth 8 -define png:color-type=6 "logo_${side}.png"
done
# The same logo as a photo-shop JPEG: no transparency, so the ground is white.
"$convert" logo_1000.png -background white -flatten -quality 90 logo_1000.jpg
