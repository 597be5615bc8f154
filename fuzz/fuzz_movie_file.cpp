// Feeds arbitrary bytes to the QuickTime-format movie reader the way the program meets them: the
// bytes become a movie file and are opened as a movie (our own movies are rebuilt from their
// private atoms), and the sample tables of its first tracks are read as a source's would be. An
// opened movie is used a little: its pictures decoded, its tracks asked for media. Whatever the
// bytes, opening must end with a movie or nil, never a crash, a hang or undefined behaviour.
//
// With TESSAPLAY_FUZZ_SEEDS=<folder> (and TESSAPLAY_FUZZ_SOURCE=<a QuickTime file> to refer to)
// the program writes seed movies into the folder instead and exits (fuzz/seed-movie_file.sh).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/media/MovReader.h"
#include "platform/media/MovWriter.h"
#include "platform/media/Movie.h"
#include "platform/media/MovieFile.h"

namespace {

std::string g_file;

platform::PicturePtr Solid(int32_t w, int32_t h, const platform::Color& colour) {
  platform::PicturePtr p = platform::NewPicture(w, h, 32);
  p->Graphics().SetForeColor(colour);
  p->Graphics().FillRect(0, 0, w, h);
  return p;
}

// A few small movies of every media kind, written by the writer.
void WriteSeeds(const std::string& folder, const char* source) {
  using namespace platform;
  auto movie = EditableMovie::New();
  QTPictureMovieTrackMBS pictures;
  pictures.CreateTrack(movie, 16, 12);
  pictures.SetFrameDuration(0.5);
  pictures.AddPicture(Solid(16, 12, RGB(255, 0, 0)));
  pictures.AddPicture(Solid(16, 12, RGB(255, 0, 0)));
  pictures.AddPicture(Solid(8, 8, RGB(0, 0, 255)));
  pictures.CloseTrack();
  auto fade = movie->NewVideoTrack(16, 12);
  fade->AppendMedia(Media::MakeCrossFade(Solid(16, 12, RGB(0, 0, 0)), Solid(16, 12, RGB(9, 9, 9)), 2, 0.25),
                    0, 0.75);
  fade->SetTimeOffset(300);
  fade->SetTrackMatrix(1, 2, 32, 24);
  PicturePtr mask = NewPicture(16, 12, 1);
  mask->Graphics().FillRect(0, 0, 8, 12);
  fade->SetTrackClipMask(mask);
  fade->SetGraphicsMode(kGraphicsModeAddPin, RGB(1, 2, 3));
  auto sound = movie->NewSoundTrack();
  sound->AppendMedia(Media::MakeSilence(1.0), 0, 1.0);
  auto text = movie->NewTrack(TrackKind::Text, "text", 100, 20);
  text->AppendMedia(Media::MakeTextSamples({{0, 0.5, "One"}, {0.75, 0.5, "Two"}}), 0, 1.25);
  text->SetEnabled(false);
  text->SetName("Chapters");
  int32_t index = 0;
  AddTrackReference(movie->Track(1), text, "chap", index);
  WriteMovieFile(*movie, folder + "/own.mov");
  if (source && *source) {
    if (const EditableMoviePtr clip = OpenMovieFile(source)) {
      auto referring = EditableMovie::New();
      referring->AppendMovieSegment(clip, 0.25, 0.5);
      referring->ScaleMovieSegment(0, 0.25, 0.5);
      WriteMovieFile(*referring, folder + "/reference.mov");
    }
  }
}

void OpenOnce() {
  using namespace platform;
  bool ours = false;
  const EditableMoviePtr movie = ReadMovieFile(g_file, ours);
  if (movie) {
    movie->SetSaveOnClose(false);
    for (int32_t i = 1; i <= movie->TrackCount(); ++i) {
      const QTTrackPtr track = movie->Track(i);
      MediaPtr media;
      double t = 0;
      const int64_t scale = movie->TimeScale();
      const int64_t step = std::max<int64_t>(1, scale / 2);
      for (int64_t u = 0; u < track->DurationUnits() && u < 4 * scale; u += step)
        if (track->MediaAt(u, media, t) && media->GetKind() != Media::Kind::FileStream) media->PictureAt(t);
    }
  }
  MovSampleTables tables;
  for (int32_t track = 0; track < 3; ++track) ReadMovTrackTables(g_file, track, tables);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (const char* seeds = std::getenv("TESSAPLAY_FUZZ_SEEDS")) {
    WriteSeeds(seeds, std::getenv("TESSAPLAY_FUZZ_SOURCE"));
    std::exit(0);
  }
  char pattern[] = "/tmp/tessaplay-fuzz-movie-XXXXXX";
  const std::string folder = mkdtemp(pattern) ? pattern : "/tmp";
  g_file = folder + "/input.mov";
  // What the platform sets up on first use is made here, before inputs are watched for leaks.
  WriteSeeds(folder, nullptr);
  std::rename((folder + "/own.mov").c_str(), g_file.c_str());
  OpenOnce();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* out = std::fopen(g_file.c_str(), "wb");
  if (!out) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
  OpenOnce();
  return 0;
}
