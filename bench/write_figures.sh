#!/usr/bin/env bash
# Writes the figures of the latest run of script/bench into docs/performance.md, between the lines
# "<!-- bench:begin -->" and "<!-- bench:end -->", from the files the runs left in bench/results:
# the tables of quarnel-bench, of the limit, of the render, of the videos, of a run against another
# build and of the web edition,
# those there are (each part's from its own last run). Everything outside the markers stays as it
# is. bench/write_figures.sh [RESULTS [PAGE]]
set -euo pipefail
cd "$(dirname "$0")/.."
results=${1:-bench/results}
page=${2:-docs/performance.md}

grep -qx '<!-- bench:begin -->' "$page" && grep -qx '<!-- bench:end -->' "$page" || {
  echo "bench: $page has no <!-- bench:begin --> and <!-- bench:end --> lines" >&2
  exit 1
}

block=$(mktemp)
trap 'rm -f "$block"' EXIT
{
  echo "Written by \`script/bench\` from \`bench/results/\`; the machine, renderer, run and commit of each"
  echo "part stand at the head of its tables."
  for part in table limit render video against; do
    [ -s "$results/$part.txt" ] || continue
    echo
    echo '```'
    cat "$results/$part.txt"
    echo '```'
  done
  if [ -s "$results/frame_time.png" ]; then
    echo
    echo '![Frame time per sequence](../bench/results/frame_time.png)'
  fi
  if [ -s "$results/stretch_time.png" ]; then
    echo
    echo '![Still and moving frames per sequence](../bench/results/stretch_time.png)'
  fi
  # The web edition's figures are Markdown already: a few lines and a table.
  if [ -s "$results/web.txt" ]; then
    echo
    cat "$results/web.txt"
  fi
} >"$block"

# The page with the lines between the markers replaced by the block.
awk -v block="$block" '
  $0 == "<!-- bench:end -->" { skipping = 0 }
  !skipping { print }
  $0 == "<!-- bench:begin -->" { while ((getline line < block) > 0) print line; skipping = 1 }
' "$page" >"$page.new"
mv "$page.new" "$page"
echo "bench: the figures written into $page" >&2
