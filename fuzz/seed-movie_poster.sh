#!/usr/bin/env bash
# Seeds the movie poster corpus with small files of each kind a clip may be, made by ffmpeg: a
# QuickTime movie (MJPEG with sound), MP4 (H.264 with B-frames and AAC), an MPEG program stream,
# Matroska, WAV, AIFF, M4A with a cover picture, PNG and JPEG; and a Matroska whose colour matrix
# is a number no colour space has (79), as a damaged file may hold. Usage: seed-movie_poster.sh FOLDER
set -euo pipefail
out="${1:?usage: seed-movie_poster.sh FOLDER}"
mkdir -p "$out"
ffmpeg="${TESSAPLAY_FFMPEG:-ffmpeg}"
make() { "$ffmpeg" -hide_banner -nostdin -loglevel error "$@"; }
video=(-f lavfi -i "testsrc=size=64x48:rate=10:duration=0.5")
sound=(-f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.5")

make "${video[@]}" "${sound[@]}" -c:v mjpeg -c:a pcm_s16le -y "$out/seed-mjpeg.mov"
make "${video[@]}" "${sound[@]}" -c:v libx264 -preset ultrafast -bf 2 -g 4 -pix_fmt yuv420p -c:a aac \
  -b:a 16k -y "$out/seed-h264.mp4"
make -f lavfi -i "testsrc=size=64x48:rate=25:duration=0.4" "${sound[@]}" -c:v mpeg1video -c:a mp2 \
  -ar 32000 -b:a 32k -f mpeg -y "$out/seed-program-stream.mpg"
make "${video[@]}" -c:v mpeg4 -y "$out/seed-mpeg4.mkv"
make "${sound[@]}" -c:a pcm_s16le -y "$out/seed-sound.wav"
make "${sound[@]}" -c:a pcm_s16be -y "$out/seed-sound.aiff"
make -f lavfi -i "color=c=blue:size=16x16" -frames:v 1 -y "$out/cover.png"
make "${sound[@]}" -i "$out/cover.png" -map 0 -map 1 -c:a aac -b:a 16k -c:v copy -disposition:v attached_pic \
  -y "$out/seed-cover.m4a"
mv "$out/cover.png" "$out/seed-picture.png"
make -f lavfi -i "testsrc=size=32x24" -frames:v 1 -y "$out/seed-picture.jpg"

# The colour matrix is MatrixCoefficients (55 B1, one byte long) in the track's Colour element.
make "${video[@]}" -c:v mpeg4 -colorspace bt709 -y "$out/seed-colour-matrix-79.mkv"
matrix="$(LC_ALL=C grep -obUaP '\x55\xB1\x81\x01' "$out/seed-colour-matrix-79.mkv" | head -n 1 | cut -d: -f1)"
printf '\x4f' | dd of="$out/seed-colour-matrix-79.mkv" bs=1 seek=$((matrix + 3)) conv=notrunc status=none
