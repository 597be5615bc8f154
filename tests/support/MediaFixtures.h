#pragma once
// Small media files made at test time with the ffmpeg command: solid colours, test patterns and pure
// tones, a few seconds long. Each fixture is made once per test program run, on first use, in one
// private temporary folder, and shared by every test of that program.
#include <string>
#include <vector>

namespace tessatest {

enum class MediaFixture {
  MjpegMovStereo,     // 320x240 MJPEG, 25 fps, 2 s, with 44.1 kHz 16-bit stereo sound (.mov)
  H264AacMp4,         // 320x240 H.264, 25 fps, 2 s, with 48 kHz mono AAC (.mp4)
  SilentMov,          // 160x120 MJPEG, 25 fps, 2 s, no sound (.mov)
  MonoAiff,           // 22.05 kHz 16-bit mono, 2 s (.aiff)
  Wav,                // 44.1 kHz 16-bit stereo, 2 s (.wav)
  M4aWithCover,       // 44.1 kHz stereo AAC, 2 s, with a PNG cover picture (.m4a)
  MpegProgramStream,  // 352x240 MPEG-1 video with MPEG-1 layer II sound, 2 s (.mpg)
  FourFpsMov,         // 160x120 MJPEG at 4 frames per second, 2 s (.mov)
  RedGreenMov,        // 160x120 MJPEG, 25 fps: 1 s red, then 1 s green (.mov)
  Png,                // 64x48 blue picture (.png)
  Jpeg,               // 64x48 yellow picture (.jpg)
  Text,               // a plain text file that is no media (.txt)
  RotatedMov,         // 160x120 MJPEG, 25 fps, 2 s, left half red, right half blue, with a display matrix
                      // that turns it a quarter counter-clockwise (upright 120x160: blue above red, as
                      // ffmpeg shows it) (.mov)
  PixelAspectMov,     // 720x480 MJPEG at pixels 8:9 (shown 640x480), 25 fps, 2 s, left half red, right
                      // half blue (.mov)
};

// All fixtures, for tables that walk every one.
const std::vector<MediaFixture>& AllMediaFixtures();

// A short name for test output ("MjpegMovStereo").
std::string MediaFixtureName(MediaFixture fixture);

// The fixture's path, made on first use. Throws std::runtime_error (with ffmpeg's messages) when
// the file cannot be made.
std::string MediaFixturePath(MediaFixture fixture);

// The folder the fixtures are made in (created on first use); tests may put their own files there.
std::string MediaFixtureFolder();

// What `ffprobe -of json -show_format -show_streams` says about a file: the reference that the
// media engine's own probe is compared with.
struct FfprobeStream {
  int index = -1;
  std::string codecType;  // "video", "audio", "subtitle", "data"
  std::string codecName;
  std::string codecTag;  // "mp4a", "[0][0][0][0]"...
  int width = 0;
  int height = 0;
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  double frameRate = 0;  // avg_frame_rate as a number, 0 when "0/0"
  double duration = -1;  // -1 when ffprobe gives none
  long long frameCount = -1;
  bool attachedPicture = false;
};
struct FfprobeReport {
  std::string formatName;
  double duration = -1;
  long long size = -1;
  std::vector<FfprobeStream> streams;
};
// False when ffprobe fails or its output cannot be read; `errors` then says why.
bool RunFfprobe(const std::string& path, FfprobeReport& report, std::string* errors = nullptr);

// Runs a program with an argument list (never through a shell). Returns its exit code, or -1 when it
// did not start or did not finish within the timeout. Standard output and error are handed back.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments, std::string* output,
               std::string* errors = nullptr, int timeoutMilliseconds = 120000);

}  // namespace tessatest
