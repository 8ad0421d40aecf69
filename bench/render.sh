#!/usr/bin/env bash
# Measures quarnel-render: whole-sequence render rate at one job and at one job a core, against
# the program's own capture of the same sequence (real converter, as script/run captures) in the
# same run; the ratio, the scaling, and the best worker count on two cores. Called by script/bench;
# writes bench/results/render.txt and render.csv. Without an X display it starts a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

sequences=(${BENCH_RENDER_SEQUENCES:-3 8 9})
# Pictures the program captures of each sequence (0: all of them). Its rate is steady over a
# sequence, and a whole capture of sequence 9 takes a quarter of an hour.
capture_pictures=${BENCH_RENDER_CAPTURE_PICTURES:-0}
two_core_sequence=${BENCH_RENDER_TWO_CORE_SEQUENCE:-8}
two_core_jobs=(${BENCH_RENDER_TWO_CORE_JOBS:-1 2 3 4})
cores=$(nproc)

script/bootstrap play capture video
BUILD_TARGET=quarnel-render script/build >/dev/null
BUILD_TARGET=quarnel script/build >/dev/null
BUILD_TARGET=quarnel-sim script/build >/dev/null

results=bench/results
mkdir -p "$results"
work=$(mktemp -d /tmp/quarnel-render-bench.XXXXXX)
source script/lib/xserver.sh
cleanup() {
  stop_private_xserver
  rm -rf "$work"
}
trap cleanup EXIT
say() { echo "bench: $*" >&2; }

if [ -z "${DISPLAY:-}" ]; then
  start_private_xserver xvfb
  say "render: the program's capture on a private Xvfb, display $DISPLAY"
fi
ln -s "$PWD/Data" "$work/Data"
root=$PWD

now() { date +%s.%N; }
rate() { echo "$1 / ($3 - $2)" | bc -l; }

# The program's capture of sequence $1: pictures a second, over $2 pictures or the whole run.
capture_rate() {
  local sequence=$1 wanted=$2 folder="$work/picsequence_$1"
  rm -rf "$folder"
  local start end pid count
  start=$(now)
  (cd "$work" && exec "$root/build/quarnel" "$sequence" 0 1 >"$work/capture.log" 2>&1) &
  pid=$!
  if [ "$wanted" -gt 0 ]; then
    # The next picture is begun once picture $wanted is complete.
    while kill -0 "$pid" 2>/dev/null && ! grep -q "pic_$(printf %05d $((wanted + 1))).bmp opened" "$work/capture.log"; do
      sleep 0.2
    done
    end=$(now)
    if kill -TERM "$pid" 2>/dev/null; then
      count=$wanted
    else
      count=$(find "$folder" -name 'pic_*.jpg' | wc -l)
    fi
    wait "$pid" || true
  else
    wait "$pid"
    end=$(now)
    count=$(find "$folder" -name 'pic_*.jpg' | wc -l)
  fi
  rm -rf "$folder"
  echo "$count $(rate "$count" "$start" "$end")"
}

# quarnel-render over the whole sequence $1 with $2 jobs (and a command prefix after): frames a second.
render_rate() {
  local sequence=$1 jobs=$2 start end
  shift 2
  rm -rf "$work/render"
  start=$(now)
  (cd "$work" && env -u DISPLAY "$@" "$root/build/quarnel-render" "$sequence" --jobs "$jobs" --out render --quiet)
  end=$(now)
  local frames
  frames=$(find "$work/render" -name 'frame_*.png' | wc -l)
  rm -rf "$work/render"
  echo "$frames $(rate "$frames" "$start" "$end")"
}

csv=$results/render.csv
table=$work/render.txt
echo "sequence,frames,render_fps_1,render_fps_cores,cores,capture_pictures,capture_fps,ratio_1,ratio_cores,scaling" >"$csv"
{
  echo "quarnel-render, whole sequences at 1920x1080 PNG, against the program's capture (JPEG through convert)"
  echo "Machine: $(nproc) cores; run $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null || echo '?')"
  printf '%4s | %7s | %12s %12s | %9s %11s | %9s %9s | %7s\n' seq frames "1 job fps" "$cores jobs fps" \
    pictures "capture fps" "x capture" "x capture" scaling
} >"$table"
started=$SECONDS
for sequence in "${sequences[@]}"; do
  say "render: sequence $sequence, the program's capture"
  read -r pictures capture < <(capture_rate "$sequence" "$capture_pictures")
  say "render: sequence $sequence, 1 job"
  read -r frames one < <(render_rate "$sequence" 1)
  say "render: sequence $sequence, $cores jobs"
  read -r _ many < <(render_rate "$sequence" "$cores")
  ratio_one=$(echo "$one / $capture" | bc -l)
  ratio_many=$(echo "$many / $capture" | bc -l)
  scaling=$(echo "$many / ($cores * $one)" | bc -l)
  echo "$sequence,$frames,$one,$many,$cores,$pictures,$capture,$ratio_one,$ratio_many,$scaling" >>"$csv"
  printf '%4s | %7d | %12.2f %12.2f | %9d %11.2f | %8.1fx %8.1fx | %7.2f\n' "$sequence" "$frames" "$one" "$many" \
    "$pictures" "$capture" "$ratio_one" "$ratio_many" "$scaling" >>"$table"
done

# Two cores: which worker count renders fastest.
echo "Two cores (taskset -c 0,1), sequence $two_core_sequence, frames a second:" >>"$table"
echo "two_core_jobs,fps" >>"$csv"
for jobs in "${two_core_jobs[@]}"; do
  say "render: two cores, $jobs jobs"
  read -r _ fps < <(render_rate "$two_core_sequence" "$jobs" taskset -c 0,1)
  echo "$jobs,$fps" >>"$csv"
  printf '  %d jobs: %.2f\n' "$jobs" "$fps" >>"$table"
done
say "render: measured in $((SECONDS - started)) s"
cat "$table"
mv "$table" "$results/render.txt"
say "written: $results/render.csv, $results/render.txt"
