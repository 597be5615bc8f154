#!/usr/bin/env bash
# Seeds the movie reader's corpus: movies written by the writer itself (pictures, a cross-fade, a
# mask, silence, chapters, and a movie that refers to a QuickTime file in place) and small
# QuickTime files made by ffmpeg.
set -euo pipefail
corpus="$1"
build="$(cd "$corpus/../.." && pwd)"
sources="$build/corpus/movie_file-sources"
mkdir -p "$sources"
ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc=size=32x24:rate=4:duration=1" \
  -f lavfi -i "sine=frequency=440:duration=1" -c:v mjpeg -c:a pcm_s16le -shortest "$sources/source.mov"
ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc=size=32x24:rate=4:duration=1" -c:v png \
  "$corpus/ffmpeg-png.mov"
cp "$sources/source.mov" "$corpus/ffmpeg-mjpeg.mov"
TESSAPLAY_FUZZ_SEEDS="$corpus" TESSAPLAY_FUZZ_SOURCE="$sources/source.mov" QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/fuzz_movie_file"
