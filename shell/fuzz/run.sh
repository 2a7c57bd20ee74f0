#!/usr/bin/env bash
# Runs the shell's fuzzer of the fuzz preset's build for a bounded time on a seed corpus made here.
# Usage: run.sh [BUILD_DIR]   (the fuzz preset's folder, build-fuzz by default; QV_FUZZ_SECONDS
# sets the time, 30 by default). Build first: cmake --preset fuzz && cmake --build --preset fuzz.
# Any crash, sanitizer report or leak fails the run; the input is kept in
# BUILD_DIR/shell-fuzz-run/artifacts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build-fuzz}" && pwd)
work=$build/shell-fuzz-run
mkdir -p "$work"
seconds=${QV_FUZZ_SECONDS:-30}

# Seeds: one valid input per reader (the first byte picks it), so the fuzzer starts past the
# first checks.
seeds=$work/seeds
rm -rf "$seeds"
mkdir -p "$seeds" "$work/artifacts"
printf '\x00{"key":"k","cmd":"plugin:store|set","args":{"rid":1,"key":"a","value":[{"b":[1,"x"]}]}}' >"$seeds/bridge"
printf '\x01</script>\xe2\x80\xa8"\\\x01\xff ok' >"$seeds/literal"
{
  # Signed with the key the target verifies against, so the seed reaches the signature checks.
  printf '\x02'
  printf 'untrusted comment: signature from minisign secret key\n'
  printf 'RUSS7PCCP67VtDSroOFEtZPPAlUJFqaFlV9+tr9mmnyQ5GXUGn0ukA7cYPhHrPc/ynZapp54vIV4MkR/GHNoWymKt0ZjhjfqeA4=\n'
  printf 'trusted comment: timestamp:1765000000\tversion:0.3.2\n'
  printf 'rFBZoAdWCrYMS+nNgwpP8NyGVg5yNnEK0LcEQEVVp+0uLOu0pXFDxt6cnTBrn4ZyGXUSSQ1E636LXR8F2HZzAg==\n'
} >"$seeds/minisign"
printf '\x03{"version":"0.3.2","notes":"n","pub_date":"2026-12-01T10:00:00Z","platforms":{"linux-x86_64":{"url":"https://x/p","signature":"s"}}}' >"$seeds/release"
printf '\x041.2.3-rc.1+build.5' >"$seeds/version"
printf '\x05https://*.example.com/*\nhttps://a.example.com/b' >"$seeds/glob"

corpus=$work/corpus
mkdir -p "$corpus"
echo "fuzzing the shell's parsers for ${seconds}s"
"$build/shell/fuzz/fuzz_shell_parsers" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 \
  -max_len=300000 -print_final_stats=1 -artifact_prefix="$work/artifacts/shell-" \
  "$corpus" "$seeds" 2>"$work/shell.log" || {
  tail -n 60 "$work/shell.log" >&2
  exit 1
}
grep -E '^stat::number_of_executed_units' "$work/shell.log" || true
