#!/usr/bin/env bash
# Seeds the Exif scanner's corpus with small JPEG and PNG files made by ffmpeg, one of them with an
# Exif block of orientation 6.
set -e
out="$1"
ffmpeg -v error -y -f lavfi -i color=c=red:s=16x12:d=1 -frames:v 1 "$out/plain.jpg"
ffmpeg -v error -y -f lavfi -i color=c=blue:s=16x12:d=1 -frames:v 1 "$out/plain.png"
{
  printf '\xff\xd8\xff\xe1\x00\x24Exif\x00\x00II\x2a\x00\x08\x00\x00\x00\x01\x00'
  printf '\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00'
  tail -c +3 "$out/plain.jpg"
} >"$out/turned.jpg"
