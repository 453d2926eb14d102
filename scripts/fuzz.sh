#!/usr/bin/env bash
# Runs the libFuzzer harnesses of the readers of outside files (FITS,
# settings, header table) one after another, each for a bounded number of
# inputs and time, starting from the seed corpus in fuzz/corpus/:
#   scripts/fuzz.sh [inputs] [seconds]    default: 1000000 inputs or 900 s each
# New inputs the fuzzer keeps go to build/fuzz/corpus/ (never into the
# repository); an input that breaks a reader is left in build/fuzz/findings/
# and makes the script fail. `scripts/vesto.sh fuzz` installs clang first.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-1000000}
seconds=${2:-900}
harnesses=(fits_reader_fuzz ini_file_fuzz fit_header_csv_fuzz)
seeds=(fits ini csv)

if ! command -v clang++-14 >/dev/null; then
  echo "clang++-14 is missing: run scripts/vesto.sh fuzz, which installs it" >&2
  exit 2
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${harnesses[@]}"

mkdir -p build/fuzz/findings
summary=()
failed=0
for i in "${!harnesses[@]}"; do
  name=${harnesses[$i]}
  work=build/fuzz/corpus/${seeds[$i]}
  log=build/fuzz/$name.log
  mkdir -p "$work"
  options=(-runs="$runs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
           -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$name-")
  [ "$name" = fits_reader_fuzz ] && options+=(-max_len=12000)
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  echo "== $name"
  start=$(date +%s)
  if ./build/fuzz/bin/"$name" "${options[@]}" "$work" "fuzz/corpus/${seeds[$i]}" >"$log" 2>&1; then
    result="no finding"
  else
    result="FINDING (see $log and build/fuzz/findings/)"
    failed=1
  fi
  inputs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log" | tail -1)
  summary+=("$(printf '%-22s %10s inputs %6s s  %s' "$name" "${inputs:-?}" "$(( $(date +%s) - start ))" "$result")")
  tail -3 "$log"
done

echo
printf '%s\n' "${summary[@]}"
exit $failed
