#!/usr/bin/env bash
# Sets this checkout's program (B) against another build of it (A, the code before a change), A and
# B alternating in one run so that the machine's load falls on both alike: the CPU time of a moving
# frame in a render, a still frame against the clear-and-swap floor in the window, the live
# program's moving frames (wall time and the main thread's CPU time a frame), and the CPU time of
# video frames of every sequence, the course weighted by each sequence's length. Writes
# bench/results/against.txt and prints the same.
# bench/against.sh BASELINE: a checkout whose build/ holds quarnel, quarnel-bench and quarnel-render
# (git worktree add FOLDER COMMIT, then script/build there).
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# -eq 1 ] && [ -x "$1/build/quarnel-render" ] && [ -x "$1/build/quarnel-bench" ] && [ -x "$1/build/quarnel" ] || {
  echo "usage: bench/against.sh BASELINE (a checkout with quarnel, quarnel-bench and quarnel-render in its build/)" >&2
  exit 2
}
base=$(cd "$1" && pwd)
here=$PWD
rounds=${BENCH_AGAINST_ROUNDS:-3}
render_sequence=${BENCH_AGAINST_RENDER_SEQUENCE:-6}
render_first=${BENCH_AGAINST_RENDER_FIRST:-1200}
render_frames=${BENCH_AGAINST_RENDER_FRAMES:-30}
still_frames=${BENCH_AGAINST_STILL_FRAMES:-30}
floor_frames=${BENCH_AGAINST_FLOOR_FRAMES:-100}
live_sequence=${BENCH_AGAINST_LIVE_SEQUENCE:-6}
live_first=${BENCH_AGAINST_LIVE_FIRST:-21} # after the frames that set the scene going
live_frames=${BENCH_AGAINST_LIVE_FRAMES:-60}
video_frames=${BENCH_AGAINST_VIDEO_FRAMES:-60}
sequences=(${BENCH_SEQUENCES:-1 2 3 4 5 6 7 8 9 10 11 12})

script/bootstrap bench video
BUILD_TARGET="quarnel-bench quarnel-render quarnel-sim" script/build >/dev/null

results=bench/results
mkdir -p "$results"
rm -f "$results/against.txt"
work=$(mktemp -d /tmp/quarnel-against.XXXXXX)
log=$work/program.log
source script/lib/xserver.sh
cleanup() {
  stop_private_xserver
  rm -rf "$work"
}
trap cleanup EXIT
say() { echo "bench: against: $*" >&2; }

if [ -z "${DISPLAY:-}" ]; then
  start_private_xserver xvfb
  say "the window's figures on a private Xvfb, display $DISPLAY"
fi

commit_of() {
  local commit
  commit=$(git -C "$1" rev-parse --short HEAD 2>/dev/null || echo '?')
  if [ -n "$(git -C "$1" status --porcelain --untracked-files=no -- . ':!bench/results' ':!docs/performance.md' 2>/dev/null)" ]; then
    commit="$commit with local changes"
  fi
  echo "$commit"
}
root_of() { if [ "$1" = A ]; then echo "$base"; else echo "$here"; fi; }

# The CPU time in seconds of a command and every process it waited for (its workers, the GL's
# threads, the encoder), run in checkout $1.
cpu_seconds() {
  local root=$1 TIMEFORMAT="%U %S"
  shift
  { time (cd "$root" && "$@" >>"$log" 2>&1); } 2>&1 | awk '{ printf "%.3f\n", $1 + $2 }'
}

# CPU ms a frame of frames $3 to $3 + $4 - 1 of sequence $2 rendered by side $1 at one job into
# $5 (a folder, or a .mp4 file): the run less a run of its first frame alone, over the frames after it.
render_cpu_a_frame() {
  local side=$1 sequence=$2 first=$3 count=$4 out=$5 root whole one
  root=$(root_of "$side")
  rm -rf "$work/out" "$work/out.mp4"
  whole=$(cpu_seconds "$root" build/quarnel-render "$sequence" --from "$first" --to $((first + count - 1)) \
    --jobs 1 --quiet --out "$work/$out")
  rm -rf "$work/out" "$work/out.mp4"
  one=$(cpu_seconds "$root" build/quarnel-render "$sequence" --from "$first" --to "$first" --jobs 1 --quiet \
    --out "$work/$out")
  rm -rf "$work/out" "$work/out.mp4"
  awk -v w="$whole" -v o="$one" -v n="$count" 'BEGIN { printf "%.1f\n", 1000 * (w - o) / (n - 1) }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A samples # "figure side" -> values, one a line
add() { samples["$1 $2"]+="$3"$'\n'; }
median_of() { printf '%s' "${samples["$1 $2"]:-}" | median; }

# The still stretches, as this checkout finds them (the scene's values are the same in both): twice
# $still_frames frames from the middle of each (or all but the first three of a shorter one). The
# CPU time a frame is that of a run over all of them less a run over the first half.
declare -A still_from still_count
for sequence in "${sequences[@]}"; do
  read -r _ _ first length < <(build/quarnel-bench stretches "$sequence" /dev/null | grep '^stretch still ')
  [ "${length:-0}" -gt 7 ] || continue
  if [ "$length" -ge $((2 * still_frames + 6)) ]; then
    still_from[$sequence]=$((first + (length - 2 * still_frames) / 2))
    still_count[$sequence]=$((2 * still_frames))
  else
    still_from[$sequence]=$((first + 3))
    still_count[$sequence]=$(((length - 3) / 2 * 2))
  fi
done

started=$SECONDS
for ((round = 1; round <= rounds; round++)); do
  say "round $round of $rounds: a moving render, still frames and the floor, the live program"
  for side in A B; do
    root=$(root_of "$side")
    add render "$side" "$(render_cpu_a_frame "$side" "$render_sequence" "$render_first" $((render_frames + 1)) out)"

    # Wall times as the bench takes them, frame by frame, and CPU times from two runs of each.
    raw=$work/window-$side-$round.csv
    long=$(cpu_seconds "$root" build/quarnel-bench floor $((2 * floor_frames)) "$raw")
    short=$(cpu_seconds "$root" build/quarnel-bench floor "$floor_frames" /dev/null)
    add floor_cpu "$side" "$(awk -v l="$long" -v s="$short" -v n="$floor_frames" 'BEGIN { print 1000 * (l - s) / n }')"
    add floor "$side" "$(awk -F, '$2 == "floor" { print $4 }' "$raw" | median)"
    for sequence in "${!still_from[@]}"; do
      from=${still_from[$sequence]}
      count=${still_count[$sequence]}
      long=$(cpu_seconds "$root" build/quarnel-bench stretch "$sequence" "$from" "$count" still "$raw")
      short=$(cpu_seconds "$root" build/quarnel-bench stretch "$sequence" "$from" $((count / 2)) still /dev/null)
      add "still_cpu$sequence" "$side" \
        "$(awk -v l="$long" -v s="$short" -v n=$((count / 2)) 'BEGIN { print 1000 * (l - s) / n }')"
      add "still$sequence" "$side" "$(awk -F, -v q="$sequence" '$2 == "still" && $3 == q { print $4 }' "$raw" | median)"
    done

    # The program itself, unpaced, its buffer swaps and its main thread's CPU time noted by the
    # library preloaded into it (this checkout's, in both).
    rm -f "$work/swaps" "$work/cpu"
    (cd "$root" && env -u QUARNEL_FPS LD_PRELOAD="$here/build/libquarnel-swap-clock.so" \
      QUARNEL_SWAP_CLOCK="$work/swaps" QUARNEL_SWAP_CPU_CLOCK="$work/cpu" \
      QUARNEL_SWAP_CLOCK_FRAMES=$((live_first + live_frames)) build/quarnel "$live_sequence" 0 0 >>"$log" 2>&1) || true
    if [ "$(wc -l <"$work/swaps")" -lt $((live_first + live_frames)) ]; then
      echo "bench: against: the live program of $side did not draw its frames" >&2
      exit 1
    fi
    add live_wall "$side" "$(awk -v f="$live_first" 'NR > f { print ($1 - last) / 1e6 } { last = $1 }' "$work/swaps" | median)"
    add live_cpu "$side" "$(awk -v f="$live_first" 'NR > f { print ($1 - last) / 1e6 } { last = $1 }' "$work/cpu" | median)"
  done
done

say "video frames of every sequence to MP4 at one job"
declare -A length_of
for sequence in "${sequences[@]}"; do
  length_of[$sequence]=$(build/quarnel-sim "$sequence" --frames 500000 | awk -F'[= ]' '/^frames=/ { print $2 }' | tail -n 1)
  middle=$((length_of[$sequence] / 2))
  count=$((video_frames + 1))
  [ $((middle + count - 1)) -le "${length_of[$sequence]}" ] || count=$((length_of[$sequence] - middle + 1))
  for side in A B; do
    add "video$sequence" "$side" "$(render_cpu_a_frame "$side" "$sequence" "$middle" "$count" out.mp4)"
  done
done
say "measured in $((SECONDS - started)) s"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
{
  echo "This checkout (B, commit $(commit_of "$here")) against $base (A, commit $(commit_of "$base")),"
  echo "A and B alternating, $rounds rounds; $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo
  a=$(median_of render A)
  b=$(median_of render B)
  echo "Moving frames in a render: sequence $render_sequence, frames $((render_first + 1)) to $((render_first + render_frames)),"
  echo "one job, PNG at 1920x1080; CPU a frame of the render, its worker, the GL's threads and the PNG"
  echo "(a run less a run of its first frame alone), median of the rounds"
  printf '  A %.0f ms   B %.0f ms   A/B %sx\n' "$a" "$b" "$(ratio "$a" "$b")"
  echo
  echo "A still frame against the clear-and-swap floor, in the window at 1920x1080: the cached path"
  echo "with its kept layer over frames of each sequence's longest still stretch; the wall time a frame"
  echo "(median of all frames) and the CPU time a frame of all the program's threads (a run over all"
  echo "the frames less a run over the first half), ms"
  row='%3s | %8s | %7s  %7s  %8s  %8s | %7s  %7s  %8s  %8s\n'
  # shellcheck disable=SC2059
  printf "$row" seq first "wall A" "wall B" "xfloor A" "xfloor B" "CPU A" "CPU B" "xfloor A" "xfloor B"
  fa=$(median_of floor A)
  fb=$(median_of floor B)
  ca=$(median_of floor_cpu A)
  cb=$(median_of floor_cpu B)
  # shellcheck disable=SC2059
  printf "$row" "" floor "$(printf %.2f "$fa")" "$(printf %.2f "$fb")" - - "$(printf %.2f "$ca")" \
    "$(printf %.2f "$cb")" - -
  for sequence in $(printf '%s\n' "${!still_from[@]}" | sort -n); do
    sa=$(median_of "still$sequence" A)
    sb=$(median_of "still$sequence" B)
    pa=$(median_of "still_cpu$sequence" A)
    pb=$(median_of "still_cpu$sequence" B)
    # shellcheck disable=SC2059
    printf "$row" "$sequence" "${still_from[$sequence]}" "$(printf %.2f "$sa")" "$(printf %.2f "$sb")" \
      "$(ratio "$sa" "$fa")" "$(ratio "$sb" "$fb")" "$(printf %.2f "$pa")" "$(printf %.2f "$pb")" \
      "$(ratio "$pa" "$ca")" "$(ratio "$pb" "$cb")"
    echo "$(ratio "$sa" "$fa") $(ratio "$sb" "$fb") $(ratio "$pa" "$ca") $(ratio "$pb" "$cb")" >>"$work/xfloor"
  done
  printf 'median over the sequences, times the floor: wall A %sx B %sx; CPU A %sx B %sx\n' \
    "$(cut -d' ' -f1 "$work/xfloor" | median)" "$(cut -d' ' -f2 "$work/xfloor" | median)" \
    "$(cut -d' ' -f3 "$work/xfloor" | median)" "$(cut -d' ' -f4 "$work/xfloor" | median)"
  echo
  echo "Live moving frames: the program itself in its window, sequence $live_sequence unpaced, frames"
  echo "$((live_first + 1)) to $((live_first + live_frames)); a frame's wall time and its main thread's CPU time (between"
  echo "two buffer swaps), median, ms"
  printf '  A %.1f ms a frame, main thread %.1f ms   B %.1f ms a frame, main thread %.1f ms   main thread A/B %sx\n' \
    "$(median_of live_wall A)" "$(median_of live_cpu A)" "$(median_of live_wall B)" "$(median_of live_cpu B)" \
    "$(ratio "$(median_of live_cpu A)" "$(median_of live_cpu B)")"
  echo
  echo "Videos: $video_frames frames from the middle of each sequence to MP4 at one job, CPU a frame (a run"
  echo "less a run of its first frame alone); the course weighted by each sequence's frames"
  echo "seq |  frames |     A ms     B ms |  A/B"
  total_a=0
  total_b=0
  frames_all=0
  for sequence in "${sequences[@]}"; do
    va=$(median_of "video$sequence" A)
    vb=$(median_of "video$sequence" B)
    printf '%3d | %7d | %8.0f %8.0f | %5s\n' "$sequence" "${length_of[$sequence]}" "$va" "$vb" "$(ratio "$va" "$vb")"
    total_a=$(awk -v t="$total_a" -v f="${length_of[$sequence]}" -v v="$va" 'BEGIN { print t + f * v / 1000 }')
    total_b=$(awk -v t="$total_b" -v f="${length_of[$sequence]}" -v v="$vb" 'BEGIN { print t + f * v / 1000 }')
    frames_all=$((frames_all + length_of[$sequence]))
  done
  printf 'all | %7d | %7.0fs %7.0fs | %5s  (CPU seconds of the course)\n' "$frames_all" "$total_a" "$total_b" \
    "$(ratio "$total_a" "$total_b")"
} | tee "$results/against.txt"
say "written: $results/against.txt"
