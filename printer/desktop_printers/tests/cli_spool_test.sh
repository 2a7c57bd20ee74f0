#!/usr/bin/env bash
# The directory spool behind the printer service's commands, through printer-cli:
# the printer list and a print job, with the application-data folder in a temp dir.
#   cli_spool_test.sh PRINTER_CLI
set -euo pipefail

cli=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME=$scratch/data
folder=$XDG_DATA_HOME/com.quelvora.pos
mkdir -p "$folder"
: >"$folder/kitchen.bin"
cat >"$folder/printers.json" <<'JSON'
[{"name": "Caja", "port": "USB001"},
 {"name": "Cocina", "port": "192.168.1.60:9100", "status": 128, "target": "kitchen.bin"}]
JSON

passes=0
failures=0
check() {  # check WHAT EXPECTED ACTUAL
  if [[ "$2" == "$3" ]]; then
    echo "ok: $1"
    passes=$((passes + 1))
  else
    echo "FAILED: $1"$'\n'"  expected: $2"$'\n'"  actual:   $3"
    failures=$((failures + 1))
  fi
}

echo '{}' >"$scratch/none.json"
listed=$("$cli" invoke list_thermal_printers "$scratch/none.json")
check "printer list" \
  'OK [{"identifier":"USB001","interface_type":"USB","name":"Caja","status":"Idle"},{"identifier":"192.168.1.60:9100","interface_type":"Network","name":"Cocina","status":"Offline"}]' \
  "$(python3 -c 'import json,sys; t=sys.argv[1]; print(t[:3] + json.dumps(json.loads(t[3:]), sort_keys=True, separators=(",", ":")))' "$listed")"

job() {  # job PRINTER: one Text "TOTAL:", code page 6, WINDOWS_1252, cut on, drawer off
  cat <<JSON
{"printJobRequest": {"printer": "$1", "sections": [{"Text": {"text": "TOTAL:"}}],
  "options": {"cut_paper": true, "beep": false, "open_cash_drawer": false,
              "code_page": {"code_page": 6, "encode": "WINDOWS_1252"}},
  "paper_size": "Mm80"}}
JSON
}
# ESC @, ESC t 6, "TOTAL:" LF, then the trailer's full cut GS V 41 00.
expected_bytes='1b401b7406544f54414c3a0a1d564100'

job Caja >"$scratch/caja.json"
check "print to the spool folder" "OK null" "$("$cli" invoke print_thermal_printer "$scratch/caja.json")"
spooled=("$folder"/jobs/*.prn)
check "one job file" "1" "${#spooled[@]}"
check "job bytes" "$expected_bytes" "$(od -An -v -tx1 "${spooled[0]}" | tr -d ' \n')"
check "no temporary file left" "" "$(find "$folder/jobs" -name '.*' -type f)"

job Cocina >"$scratch/cocina.json"
check "print to a target" "OK null" "$("$cli" invoke print_thermal_printer "$scratch/cocina.json")"
check "target bytes" "$expected_bytes" "$(od -An -v -tx1 "$folder/kitchen.bin" | tr -d ' \n')"

job Nadie >"$scratch/nadie.json"
check "unknown printer" "ERR The printer name is invalid. (os error 1801)" \
  "$("$cli" invoke print_thermal_printer "$scratch/nadie.json" || true)"

echo "$passes passed, $failures failed"
((failures == 0))
