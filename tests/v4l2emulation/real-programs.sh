#!/usr/bin/env bash
# Real V4L2 programs against the emulation: what they list and what they record.
# Usage: real-programs.sh <emulation library> <description file> <case>
set -euo pipefail
library=$1 description=$2 case=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

emulated() {
  KORVEX_V4L2_EMULATION="$description" LD_PRELOAD="$library" timeout 60 "$@"
}

expect() {  # expect <text> <file>: the program printed that text
  grep -qF -- "$1" "$2" || { echo "missing: $1"; cat "$2"; exit 1; }
}

frames_in() {  # number of video frames in a recorded file
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"
}

case $case in
  v4l2-ctl-lists)
    emulated v4l2-ctl -d /dev/video0 --all --list-formats-ext > "$work/out" 2>&1
    expect "Driver name      : uvcvideo" "$work/out"
    expect "Card type        : Emulated Microscope E301" "$work/out"
    expect "Bus info         : usb-0000:00:14.0-2" "$work/out"
    expect "Bytes per Line    : 1312" "$work/out"
    expect "[1]: 'MJPG' (Motion-JPEG, compressed)" "$work/out"
    expect "Interval: Discrete 0.067s (15.000 fps)" "$work/out"
    expect "Size: Discrete 320x240" "$work/out"
    expect "brightness 0x00980900 (int)    : min=-64 max=64 step=1 default=0 value=0" "$work/out"
    expect "3: Aperture Priority Mode" "$work/out"
    test "$(grep -c 'Size: Discrete 640x480' "$work/out")" -eq 3
    emulated v4l2-ctl --list-devices > "$work/devices" 2>&1
    expect "USB2.0 Camera (usb-0000:00:14.0-3.1):" "$work/devices"
    expect "/dev/video3" "$work/devices"
    emulated v4l2-ctl -d /dev/video1 --all > "$work/meta" 2>&1
    expect "Metadata Capture" "$work/meta"
    emulated v4l2-ctl -d /dev/video2 --set-ctrl brightness=200
    emulated v4l2-ctl -d /dev/video2 --get-ctrl brightness > "$work/ctrl"
    expect "brightness: 128" "$work/ctrl"  # each program has its own emulation, so the write does not last
    ;;
  v4l2-ctl-streams-yuyv)
    emulated v4l2-ctl -d /dev/video0 --set-fmt-video=width=640,height=480,pixelformat=YUYV \
      --stream-mmap --stream-count=60 --stream-to="$work/frames" > "$work/out" 2>&1
    # Every frame whole, padding included: 60 x 1312 x 480 bytes.
    test "$(stat -c %s "$work/frames")" -eq $((60 * 1312 * 480))
    ;;
  v4l2-ctl-streams-mjpeg)
    emulated v4l2-ctl -d /dev/video0 --set-fmt-video=width=1280,height=720,pixelformat=MJPG \
      --stream-mmap --stream-count=60 --stream-to="$work/frames.mjpeg" > "$work/out" 2>&1
    test "$(frames_in "$work/frames.mjpeg")" -eq 60
    ;;
  ffmpeg-records-mjpeg)
    emulated ffmpeg -nostdin -hide_banner -loglevel error -f v4l2 -input_format mjpeg -video_size 1280x720 \
      -i /dev/video0 -frames:v 60 -c copy "$work/movie.mkv"
    test "$(frames_in "$work/movie.mkv")" -eq 60
    ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 "$work/movie.mkv" | grep -qx "mjpeg,1280,720"
    ;;
  ffmpeg-records-yuyv)
    emulated ffmpeg -nostdin -hide_banner -loglevel error -f v4l2 -input_format yuyv422 -video_size 800x600 \
      -i /dev/video2 -frames:v 60 -c:v rawvideo "$work/movie.mkv"
    test "$(frames_in "$work/movie.mkv")" -eq 60
    ffprobe -v error -show_entries stream=pix_fmt,width,height -of csv=p=0 "$work/movie.mkv" | grep -qx "800,600,yuyv422"
    ;;
  v4l2-ctl-frame-log)
    KORVEX_V4L2_EMULATION_LOG="$work/frames.log" emulated v4l2-ctl -d /dev/video0 \
      --set-fmt-video=width=640,height=480,pixelformat=YUYV --stream-mmap --stream-count=30 --verbose > "$work/out" 2>&1
    # One line per frame, "<number> <ready ns>", and the ready time is the buffer's timestamp.
    sed -n 's/^cap dqbuf: [0-9]* seq: *\([0-9]*\) .* ts: \([0-9]*\)\.\([0-9]*\) .*/\1 \2\3/p' "$work/out" > "$work/dequeued"
    test "$(wc -l < "$work/dequeued")" -eq 30
    awk '{ printf "%s %.0f\n", $1, int($2 / 1000) }' "$work/frames.log" | head -30 > "$work/logged"  # whole numbers past 2^31 too
    diff "$work/dequeued" "$work/logged"
    ;;
  *)
    echo "unknown case $case"; exit 2 ;;
esac
