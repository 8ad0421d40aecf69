#!/usr/bin/env bash
# Measures videos made by quarnel-render: sequence 9 to MP4 at 1920x1080 on every core, its rate
# and the share of the encoder in its CPU time; with BENCH_ALL_VIDEOS=1 also all twelve sequences.
# Writes bench/results/video.txt (or into the folder given) and prints the same.
set -euo pipefail
cd "$(dirname "$0")/.."

results=${1:-bench/results}
sequence=${BENCH_VIDEO_SEQUENCE:-9}
size=${BENCH_VIDEO_SIZE:-1920x1080}
sample=${BENCH_VIDEO_SAMPLE:-600} # frames encoded alone to time the encoder
cores=$(nproc)
build=${BUILD_DIR:-build}

script/bootstrap video
BUILD_TARGET=quarnel-render script/build >/dev/null
mkdir -p "$results"
work=$(mktemp -d /tmp/quarnel-video-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
say() { echo "bench: $*" >&2; }

# Renders sequence $1 to $work/$1.mp4; prints "wall user system" in seconds. The CPU times are
# those of quarnel-render, its workers and their encoders together.
timed_render() {
  local TIMEFORMAT="%R %U %S"
  { time "$build"/quarnel-render "$1" --size "$size" --jobs "$cores" --quiet --out "$work/$1.mp4" >/dev/null; } 2>&1
}

frame_count() {
  ffprobe -v error -select_streams v:0 -show_entries stream=nb_frames -of csv=p=0 "$1"
}

say "video: sequence $sequence to MP4 at $size, --jobs $cores"
read -r wall user system < <(timed_render "$sequence")
frames=$(frame_count "$work/$sequence.mp4")
bytes=$(stat -c %s "$work/$sequence.mp4")

# The encoder alone, as each worker runs it (one thread when the workers take every core), on
# frames of the same video decoded again: its CPU time a frame.
threads=1
say "video: the encoder alone on $sample frames, $threads thread"
ffmpeg -v error -i "$work/$sequence.mp4" -frames:v "$sample" -f rawvideo -pix_fmt rgb24 "$work/frames.rgb"
encoded=$(( $(stat -c %s "$work/frames.rgb") / ($(echo "$size" | tr x '*') * 3) ))
TIMEFORMAT="%U %S"
read -r encode_user encode_system < <({ time ffmpeg -v error -f rawvideo -pix_fmt rgb24 -video_size "$size" \
  -framerate 30 -i "$work/frames.rgb" -c:v libx264 -preset medium -crf 18 -pix_fmt yuv420p -flags +cgop \
  -threads "$threads" -f mp4 -y "$work/alone.mp4"; } 2>&1)
rm -f "$work/frames.rgb"

{
  echo "Video: sequence $sequence to MP4 (H.264, crf 18) at $size, --jobs $cores, $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null || echo '?')"
  awk -v f="$frames" -v w="$wall" -v u="$user" -v s="$system" -v b="$bytes" -v eu="$encode_user" \
    -v es="$encode_system" -v n="$encoded" 'BEGIN {
      cpu = (u + s) / f; enc = (eu + es) / n
      printf "  %d frames in %.1f s: %.1f frames a second; %.1f MB, %.0f s of video\n", f, w, f / w, b / 1e6, f / 30
      printf "  CPU a frame: %.0f ms in all; the encoder alone %.1f ms: %.1f%% of the CPU time\n",
        1000 * cpu, 1000 * enc, 100 * enc / cpu }'
} | tee "$results/video.txt"

if [ "${BENCH_ALL_VIDEOS:-0}" = 1 ]; then
  say "video: all twelve sequences to MP4"
  {
    echo "All twelve sequences to MP4 at $size, --jobs $cores, one after the other"
    # Where the time went: the wall time, and the CPU time of the render, its workers and encoders a frame.
    echo "seq |  frames |  seconds | frames/s |     MB | CPU ms a frame"
    total_frames=0
    total_seconds=0
    for number in $(seq 1 12); do
      read -r wall user system < <(timed_render "$number")
      frames=$(frame_count "$work/$number.mp4")
      bytes=$(stat -c %s "$work/$number.mp4")
      rm -f "$work/$number.mp4"
      awk -v q="$number" -v f="$frames" -v w="$wall" -v b="$bytes" -v u="$user" -v s="$system" \
        'BEGIN { printf "%3d | %7d | %8.1f | %8.1f | %6.1f | %14.0f\n", q, f, w, f / w, b / 1e6, 1000 * (u + s) / f }'
      total_frames=$((total_frames + frames))
      total_seconds=$(awk -v a="$total_seconds" -v b="$wall" 'BEGIN { print a + b }')
    done
    awk -v f="$total_frames" -v w="$total_seconds" \
      'BEGIN { printf "all | %7d | %8.1f | %8.1f |   (%d:%02d)\n", f, w, f / w, int(w / 60), w % 60 }'
  } | tee -a "$results/video.txt"
fi
