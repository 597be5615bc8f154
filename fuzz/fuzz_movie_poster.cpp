// Feeds arbitrary bytes to the media engine the way a clip's file meets it: the bytes become a
// file, which is opened as a movie and whose poster is taken as a project does when it binds a clip
// to its file (open, size, specs, duration, the frame at the thumbnail time, scaled to a poster).
// Whatever the bytes, this must end with a movie and a poster or with nothing, never a crash, a
// hang or undefined behaviour. The file's name ends in an extension picked by the input's last
// byte, since FFmpeg weighs the extension when it guesses a format.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "assembly/MyQT.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/Movie.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/Application.h"
#include "services/Globals.h"

namespace {

std::string g_folder;

void MakePrivateHome() {
  char pattern[] = "/tmp/tessaplay-fuzz-XXXXXX";
  const std::string home = mkdtemp(pattern) ? pattern : "/tmp";
  setenv("HOME", home.c_str(), 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    const std::string dir = home + "/" + name;
    platform::FolderItem::FromPath(dir)->CreateAsFolder();
    setenv(name, dir.c_str(), 1);
  }
  g_folder = home;
}

constexpr const char* kExtensions[] = {".mov", ".mp4", ".mpg", ".wav", ".aif", ".m4a",
                                       ".png", ".jpg", ".avi", ".mkv", "",     ".dat"};

// What binding a clip to its file does with a movie file, poster size as a project window has it.
void PosterOnce(const std::string& bytes) {
  // Every input is a new file: nothing cached about an earlier input (equal size and time stamp)
  // may stand for it.
  platform::ClearProbeCache();
  platform::ResetFrameDecoders();
  const size_t pick = bytes.empty() ? 0 : static_cast<unsigned char>(bytes.back());
  const std::string path = g_folder + "/clip" + kExtensions[pick % std::size(kExtensions)];
  platform::FolderItemPtr file = platform::FolderItem::FromPath(path);
  platform::BinaryStreamPtr out = file->CreateBinaryFile();
  if (!out) std::abort();
  out->Write(bytes);
  out->Close();
  if (file->Length() > 0) {
    platform::MoviePtr movie = platform::OpenAsMovie(file);
    if (movie) {
      const int32_t height = movie->MovieHeight();
      (void)movie->MovieWidth();
      (void)MyQT::MyQT_GetMovieSpecs(movie);
      (void)platform::DurationMBS(movie);
      if (height >= 1) {
        platform::PicturePtr frame = platform::MoviePictureMBS(movie, 0);
        (void)Globals::FrameToPoster(frame, 84, 63, 0, false);
      }
    }
  }
  file->Delete();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  MakePrivateHome();
  platform::App();
  // What FFmpeg and Qt set up on first use is made here, before inputs are watched for leaks.
  PosterOnce(std::string("\x89PNG\r\n\x1a\n", 8));
  PosterOnce(std::string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PosterOnce(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
