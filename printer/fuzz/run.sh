#!/usr/bin/env bash
# Runs each fuzzer of the fuzz preset's build for a bounded time on a seed corpus made here.
# Usage: run.sh [BUILD_DIR]   (the fuzz preset's folder, build-fuzz by default; QV_FUZZ_SECONDS
# sets the time per target, 30 by default). Build first: cmake --preset fuzz && cmake --build
# --preset fuzz. Any crash, sanitizer report or leak fails the run; the input is kept in
# BUILD_DIR/fuzz-run/artifacts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build-fuzz}" && pwd)
work=$build/fuzz-run
mkdir -p "$work"
seconds=${QV_FUZZ_SECONDS:-30}
convert=$(command -v convert-im6.q16 || command -v convert)

# Seeds: a few valid documents and pictures, so the fuzzers start past the first checks.
seeds=$work/seeds
rm -rf "$seeds"
mkdir -p "$seeds/job_reader" "$seeds/process_image" "$work/artifacts"
job='{"printer":"Caja","paper_size":"Mm58","options":{"cut_paper":true,"beep":false,"open_cash_drawer":false,"code_page":{"code_page":6,"encode":"WINDOWS_1252"}},"sections":[{"Title":{"text":"Hola"}},{"Text":{"text":"x","styles":{"bold":true,"align":"center"}}},{"Table":{"columns":2,"column_widths":[16,16],"header":[{"text":"a"},{"text":"b"}],"body":[[{"text":"1"},{"text":"2"}]],"truncate":false}},{"Qr":{"data":"q","size":6,"error_correction":"M","model":2}},{"Barcode":{"data":"123","barcode_type":"EAN13","width":2,"height":50,"text_position":"below","align":"left"}},{"Image":{"data":"AA==","max_width":0,"align":"center","dithering":true,"size":"normal"}},{"Feed":{"feed_type":"lines","value":2}},{"Cut":{"mode":"full","feed":0}}]}'
printf '%s' "$job" >"$seeds/job_reader/job.json"
printf '{"printer_info":%s,"include_image":true,"custom_text":"  hola ","test_rotate":true}' "$job" \
  >"$seeds/job_reader/test_request.json"
printf '["Caja",[{"Line":["="]},{"Drawer":[2,100]},{"Pdf417":["d",1,3,2,2,1]}],[false,true,false,[6]],"Mm80"]' \
  >"$seeds/job_reader/arrays.json"

picture=(-size 12x6 xc:white -fill black -draw 'rectangle 0,0 5,5')
# The first byte of an image seed picks width and dithering and sends the rest as picture
# bytes (bit 1 clear); a seed with bit 1 set is the section's text itself.
for spec in "png:$seeds/p.png" "jpg:$seeds/p.jpg" "gif:$seeds/p.gif" "webp:$seeds/p.webp" \
  "bmp:$seeds/p.bmp" "pgm:$seeds/p.pgm" "ppm:$seeds/p.ppm"; do
  format=${spec%%:*}
  file=${spec#*:}
  "$convert" "${picture[@]}" "$format:$file"
  { printf '\x41'; cat "$file"; } >"$seeds/process_image/$format"
  rm -f "$file"
done
"$convert" -size 12x6 xc:none -fill black -draw 'rectangle 0,0 5,5' -define png:color-type=6 \
  "png:$seeds/alpha.png"
{ printf '\x40'; cat "$seeds/alpha.png"; } >"$seeds/process_image/png_alpha"
rm -f "$seeds/alpha.png"
printf '\x43data:image/png;base64,iVBORw0KGgo=' >"$seeds/process_image/data_url"

for target in job_reader process_image; do
  corpus=$work/corpus/$target
  mkdir -p "$corpus"
  echo "fuzzing $target for ${seconds}s"
  # A large picture may take seconds to decode and scale under the sanitizers; that is slow,
  # not a fault, so the per-input timeout is generous.
  "$build/printer/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=120 -rss_limit_mb=3072 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$work/artifacts/$target-" \
    "$corpus" "$seeds/$target" 2>"$work/$target.log" || {
    tail -n 60 "$work/$target.log" >&2
    exit 1
  }
  grep -E '^stat::number_of_executed_units' "$work/$target.log" || true
done
