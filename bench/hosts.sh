#!/usr/bin/env bash
# What a course's worth of video (all twelve sequences) costs on N hosts of this machine's kind,
# from measured inputs: the CPU time of a frame of each sequence at each output, a job's start-up,
# the bytes of a part, the join; then a table of hours for 1, 4, 16 and 64 hosts.
# Usage: bench/hosts.sh [FOLDER]           measures, writes FOLDER/hosts.csv and hosts.txt
#        bench/hosts.sh --table CSV        the table again from a CSV written before
# BENCH_HOSTS_SAMPLE frames are drawn at each of three places of every sequence (default 4, after
# one frame that pays the start-up); BENCH_HOSTS_PARALLEL measuring runs go side by side (4);
# BENCH_HOSTS_OUTPUTS names the outputs measured (1080p 2160p 1080p-drawing 2160p-drawing, and
# 1080p-aa2 where quarnel-render has --antialias).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
render=$build/quarnel-render
say() { echo "bench: $*" >&2; }

# Hosts of this kind: the cores of this machine each, one shard at a time taking them all. A job
# of `parallel -S` with --workdir, --return and --cleanup costs this much beyond its command
# (measured over the hosts test's namespaces: 30 jobs on three hosts in 10 s), and the parts come
# home over a link of this speed (an assumption: gigabit Ethernet).
cores=${BENCH_HOSTS_CORES:-$(nproc)}
job_seconds=${BENCH_HOSTS_JOB_SECONDS:-1.0}
link_bytes=${BENCH_HOSTS_LINK_BYTES:-125000000}

# The model: all twelve sequences in one `parallel` queue, longest job first, each sequence cut
# into shards of about equal length; jobs go to the first host free. A job takes the host its
# start-up, its frames' CPU time spread over the host's cores, the job overhead and its part's
# transfer. The run ends when the last job is done, or when the link has carried every part if
# that is later, and then the last sequence's join. For each number of hosts the table gives the
# best of 1, 2, 4 and 8 jobs a host (no job under BENCH_HOSTS_MIN_JOB seconds of drawing, 10,
# unless its sequence is shorter), its time, and its efficiency (the frames' CPU time over the hosts' time).
# Anti-aliasing at 2 when it was not measured: the drawing of the 3840x2160 pictures and the
# encoding of the 1920x1080 video, the bytes of the 1920x1080 video.
minimum_job=${BENCH_HOSTS_MIN_JOB:-10}
table() {
  awk -F, -v cores="$cores" -v job="$job_seconds" -v link="$link_bytes" -v minimum="$minimum_job" '
    $1 == "sequence" { next }
    $1 == "join" { join_part = $2; join_fixed = $3; join_byte = $4; next }
    {
      frames[$1] = $3; startup[$1, $2] = $4; cpu[$1, $2] = $5; bytes[$1, $2] = $6
      outputs[$2] = 1; present[$1] = 1
    }
    function hours(t) {
      return t >= 3600 ? sprintf("%.1f h", t / 3600) : t >= 60 ? sprintf("%.1f min", t / 60) : sprintf("%.0f s", t)
    }
    # The time of the course at output o on n hosts with about a jobs a host; sets shards[].
    function course(o, n, a,   q, s, k, total, work, count, order, i, j, t, free, h, best, end, sent, last_seq) {
      total = 0
      for (q in present) total += frames[q] * cpu[q, o] / cores
      count = 0
      for (q in present) {
        work = frames[q] * cpu[q, o] / cores
        s = int(a * n * work / total + 0.999)
        if (s > int(work / minimum)) s = int(work / minimum)
        if (s < 1) s = 1
        shards[q] = s
        for (k = 1; k <= s; k++) {
          count++
          jobtime[count] = startup[q, o] + frames[q] / s * cpu[q, o] / cores + job + frames[q] / s * bytes[q, o] / link
          jobseq[count] = q
        }
      }
      for (i = 1; i <= count; i++) order[i] = i
      for (i = 2; i <= count; i++) for (j = i; j > 1 && jobtime[order[j]] > jobtime[order[j - 1]]; j--) {
        t = order[j]; order[j] = order[j - 1]; order[j - 1] = t
      }
      for (h = 1; h <= n; h++) free[h] = 0
      end = 0; sent = 0
      for (i = 1; i <= count; i++) {
        best = 1
        for (h = 2; h <= n; h++) if (free[h] < free[best]) best = h
        free[best] += jobtime[order[i]]
        if (free[best] > end) { end = free[best]; last_seq = jobseq[order[i]] }
      }
      for (q in present) sent += frames[q] * bytes[q, o]
      result_jobs = count; result_longest = jobtime[order[1]]; result_net = sent / link
      if (sent / link > end) end = sent / link
      result_join = join_fixed + join_part * shards[last_seq] + frames[last_seq] * bytes[last_seq, o] * join_byte
      result_joins = 0
      for (q in present) result_joins += join_fixed + join_part * shards[q] + frames[q] * bytes[q, o] * join_byte
      return end + result_join
    }
    END {
      if (!("1080p-aa2" in outputs) && ("2160p-drawing" in outputs)) {
        for (q in present) {
          cpu[q, "1080p-aa2"] = cpu[q, "2160p-drawing"] + cpu[q, "1080p"] - cpu[q, "1080p-drawing"]
          startup[q, "1080p-aa2"] = startup[q, "2160p-drawing"] + startup[q, "1080p"] - startup[q, "1080p-drawing"]
          bytes[q, "1080p-aa2"] = bytes[q, "1080p"]
        }
        outputs["1080p-aa2"] = 1; estimated = " (estimated from the 3840x2160 drawing)"
      }
      split("1080p 1080p-aa2 2160p", names, " ")
      for (m = 1; m <= 3; m++) {
        o = names[m]
        if (!(o in outputs)) continue
        cpu_all = 0; all_frames = 0; all_bytes = 0
        for (q in present) { cpu_all += frames[q] * cpu[q, o]; all_frames += frames[q]; all_bytes += frames[q] * bytes[q, o] }
        printf "%s%s: %d frames, %s of CPU, %.0f MB of parts\n", o, o == "1080p-aa2" ? estimated : "",
          all_frames, hours(cpu_all), all_bytes / 1e6
        for (n = 1; n <= 64; n *= 4) {
          best_time = -1
          for (a = 1; a <= 8; a *= 2) {
            t = course(o, n, a)
            if (best_time < 0 || t < best_time) { best_time = t; best_a = a }
          }
          t = course(o, n, best_a)
          list = ""
          for (q = 1; q <= 12; q++) if (q in present) list = list (list == "" ? "" : " ") shards[q]
          printf "  %2d hosts: %8s, %3.0f%% efficiency; %3d jobs (shards %s), the longest %.0f s, the parts %.0f s on the link, the last join %.1f s (all twelve %.0f s)\n",
            n, hours(t), 100 * cpu_all / cores / n / t, result_jobs, list, result_longest, result_net, result_join,
            result_joins
        }
      }
    }' "$1"
}

if [ "${1:-}" = "--table" ]; then
  table "$2"
  exit 0
fi

results=${1:-bench/results}
sample=${BENCH_HOSTS_SAMPLE:-4}
side=${BENCH_HOSTS_PARALLEL:-4}
mkdir -p "$results"
work=$(mktemp -d /tmp/quarnel-hosts-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
antialias=""
"$render" --help 2>&1 | grep -q -- --antialias && antialias=yes

# One sequence at one output: a run of one frame (the start-up and a frame), then three runs of
# 1 + SAMPLE frames at a sixth, a half and five sixths of the sequence, one worker each. The CPU
# time a frame is what the three runs took beyond three runs of one frame, over their extra
# frames; the bytes a frame likewise, with a key frame every 250 frames added (the encoder's
# default interval). Prints "sequence,output,frames,startup s,CPU s a frame,bytes a frame".
measure() {
  local sequence=$1 output=$2 frames size options=() place from cpu=0 bytes=0 one one_bytes name run
  frames=$("$build"/quarnel-sim "$sequence" | sed -n 's/^frames=\([0-9]*\).*/\1/p')
  # The video outputs, and the same frames as BMP pictures: the drawing without the encoder.
  case $output in
    1080p) size=1920x1080 ;;
    1080p-aa2) size=1920x1080 options=(--antialias 2) ;;
    2160p) size=3840x2160 ;;
    1080p-drawing) size=1920x1080 options=(--format bmp) ;;
    2160p-drawing) size=3840x2160 options=(--format bmp) ;;
  esac
  local suffix=.mp4
  [ "${output%-drawing}" = "$output" ] || suffix=""
  # Prints the CPU seconds of quarnel-render, its workers and encoders together; a failed render
  # is said and ends the measurement of this sequence and output.
  cpu_of() {
    local TIMEFORMAT="%U %S" user system
    read -r user system < <({ time "$render" "$sequence" "$@" --size "$size" "${options[@]}" --jobs 1 --quiet \
      >/dev/null 2>"$name.log"; } 2>&1)
    if [ -s "$name.log" ]; then
      echo "bench: sequence $sequence $output: $(cat "$name.log")" >&2
      return 1
    fi
    awk -v u="$user" -v s="$system" 'BEGIN { print u + s }'
  }
  mkdir "$work/$sequence-$output"
  name=$work/$sequence-$output/run
  from=$((frames / 6 + 1))
  one=$(cpu_of --from "$from" --to "$from" --out "$name-one$suffix") || return 1
  one_bytes=$(du -sb "$name-one$suffix" | cut -f1)
  for place in 1 3 5; do
    from=$((frames * place / 6 + 1))
    run=$(cpu_of --from "$from" --to "$((from + sample))" --out "$name-$place$suffix") || return 1
    cpu=$(awk -v a="$cpu" -v b="$run" 'BEGIN { print a + b }')
    bytes=$((bytes + $(du -sb "$name-$place$suffix" | cut -f1)))
  done
  awk -v q="$sequence" -v o="$output" -v f="$frames" -v one="$one" -v cpu="$cpu" -v k="$sample" \
    -v ob="$one_bytes" -v b="$bytes" 'BEGIN {
      frame = (cpu - 3 * one) / (3 * k)
      printf "%d,%s,%d,%.3f,%.4f,%.0f\n", q, o, f, one - frame, frame, (b - 3 * ob) / (3 * k) + ob / 250 }'
  rm -rf "${name%/run}"
}
export -f measure
export render build work sample

BUILD_TARGET=quarnel-render script/build >/dev/null
BUILD_TARGET=quarnel-sim script/build >/dev/null
outputs=${BENCH_HOSTS_OUTPUTS:-1080p 2160p 1080p-drawing 2160p-drawing${antialias:+ 1080p-aa2}}
sequences=${BENCH_HOSTS_SEQUENCES:-$(seq 12)}
say "hosts: CPU time a frame of each sequence at $outputs, $sample frames at three places, $side runs side by side"
{
  echo "sequence,output,frames,startup_s,cpu_s_per_frame,bytes_per_frame"
  for sequence in $sequences; do
    for output in $outputs; do
      echo "$sequence $output"
    done
  done | xargs -P "$side" -L 1 bash -c 'measure "$0" "$1"' | sort -t, -k1,1n -k2,2
} >"$work/frames.csv"

# The join (BENCH_HOSTS_JOIN=0 leaves it out, for rows to be merged into a CSV that has it):
# sequence 8 at 1920x1080 in 6 and in 24 parts, each joined; the time a part and the
# fixed time from the two, the time a byte from copying the joined file at twenty times its size.
[ "${BENCH_HOSTS_JOIN:-1}" = 0 ] && { cp "$work/frames.csv" "$results/hosts.csv"; exit 0; }
say "hosts: the join of 6 and 24 parts"
for parts in 6 24; do
  mkdir -p "$work/join$parts"
  parallel -j "$side" "$render" 8 --size 1920x1080 --jobs 2 --quiet --shard "{}/$parts" \
    --out "$work/join$parts/part_{}.mp4" ::: $(seq "$parts")
  TIMEFORMAT="%R"
  join_time[$parts]=$({ time "$render" --join "$work/join$parts/all.mp4" "$work/join$parts"/part_*.mp4 >/dev/null 2>&1; } 2>&1)
done
ffmpeg -v error -stream_loop 19 -i "$work/join6/all.mp4" -c copy -y "$work/big.mp4"
copy_time=$({ time ffmpeg -v error -i "$work/big.mp4" -c copy -y "$work/copy.mp4"; } 2>&1)
awk -v a="${join_time[6]}" -v b="${join_time[24]}" -v c="$copy_time" -v s="$(stat -c %s "$work/big.mp4")" 'BEGIN {
  part = (b - a) / 18; printf "join,%.4f,%.3f,%.3g\n", part, a - 6 * part, c / s }' >>"$work/frames.csv"

cp "$work/frames.csv" "$results/hosts.csv"
{
  echo "A course on N hosts: $(date -u '+%Y-%m-%d %H:%M UTC'), hosts of $cores cores, a job's overhead $job_seconds s, a link of $((link_bytes / 1000000)) MB/s"
  table "$results/hosts.csv"
} | tee "$results/hosts.txt"
