// Editing the movie composition model: 2,000 appends of clip slices to a program movie, then 200
// deletes on its video track, as a long program build and its fix-ups do. Target: under 10 ms for
// the whole run.
#include <benchmark/benchmark.h>

#include "platform/media/Movie.h"

namespace {

using namespace platform;

EditableMoviePtr ClipMovie(double seconds) {
  auto info = std::make_shared<MediaInfo>();
  info->path = "clip.mov";
  info->duration = seconds;
  MediaStreamInfo v;
  v.index = 0;
  v.kind = MediaStreamInfo::Kind::Video;
  v.mediaType = "vide";
  v.width = 640;
  v.height = 480;
  v.duration = seconds;
  info->streams.push_back(v);
  auto movie = EditableMovie::New();
  movie->NewVideoTrack(640, 480)->AppendMedia(Media::MakeFileStream(info, 0), 0, seconds);
  return movie;
}

void BM_AppendsThenDeletes(benchmark::State& state) {
  const EditableMoviePtr clip = ClipMovie(60);
  for (auto _ : state) {
    auto program = EditableMovie::New();
    for (int i = 0; i < 2000; ++i) program->AppendMovieSegment(clip, (i % 50) * 1.0, 1.0 / 3.0);
    QTTrackPtr track = program->Track(1);
    for (int i = 0; i < 200; ++i) track->DeleteTrackSegment(i * 2.0, 0.25);
    benchmark::DoNotOptimize(program->DurationUnits());
  }
}
BENCHMARK(BM_AppendsThenDeletes)->Unit(benchmark::kMillisecond);

}  // namespace
