/*
 * Makes small test movies, sounds and pictures with ffmpeg on first use and hands back their
 * paths. Each maker puts its parameters into the file name and passes name and recipe to Made,
 * which reuses a file that already exists. The name is therefore the cache key: a changed recipe
 * under an old name keeps serving the old file. FrameNumberOf and DominantTone work the other way,
 * finding the frame number or tone in decoded output.
 */
#include "support/ColourToneClips.h"

#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

namespace tessatest {

namespace {

std::string Made(const std::string& name, const std::vector<std::string>& recipe) {
  const std::string path = MediaFixtureFolder() + "/" + name;
  if (std::filesystem::exists(path)) return path;
  const std::string extension = std::filesystem::path(path).extension().string();
  // ffmpeg picks the container from the output name, so the extension is repeated at the end:
  // a.mov is staged as a.mov.part.mov.
  const std::string staging = path + ".part" + extension;
  std::vector<std::string> args = {"-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
  args.insert(args.end(), recipe.begin(), recipe.end());
  args.push_back(staging);
  std::string errors;
  if (RunProgram(FfmpegPath(), args, nullptr, &errors) != 0)
    throw std::runtime_error("ffmpeg could not make " + path + ": " + errors);
  // Renamed only after ffmpeg succeeded, so an interrupted run leaves no partial file under the
  // final name.
  std::filesystem::rename(staging, path);
  return path;
}

// Streaming drops trailing zeros, so 2.0 gives "2" where std::to_string would give "2.000000".
std::string Seconds(double seconds) {
  std::ostringstream text;
  text << seconds;
  return text.str();
}

}  // namespace

std::string ColourToneMovie(const std::string& colour, int width, int height, double seconds, int frequency) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string name =
      "ct_" + colour + "_" + size + "_" + Seconds(seconds) + "_" + std::to_string(frequency) + ".mov";
  std::vector<std::string> recipe = {
      "-f", "lavfi", "-i", "color=c=" + colour + ":size=" + size + ":rate=25:duration=" + Seconds(seconds)};
  if (frequency > 0) {
    recipe.insert(recipe.end(), {"-f", "lavfi", "-i",
                                 "sine=frequency=" + std::to_string(frequency) +
                                     ":sample_rate=44100:duration=" + Seconds(seconds)});
  }
  // ffmpeg applies options to the next file named, so the output options must follow every input.
  recipe.insert(recipe.end(), {"-c:v", "mjpeg", "-q:v", "4", "-pix_fmt", "yuvj420p"});
  if (frequency > 0) recipe.insert(recipe.end(), {"-c:a", "pcm_s16le", "-ac", "1"});
  recipe.insert(recipe.end(), {"-t", Seconds(seconds)});
  return Made(name, recipe);
}

std::string FrameNumberMovie(int fps, double seconds, int width, int height, int frequency) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string name = "fn_" + std::to_string(fps) + "_" + size + "_" + Seconds(seconds) + "_" +
                           std::to_string(frequency) + ".mov";
  // Each frame is filled with its own number N, four bits per channel in steps of 16. Frame 291 =
  // 256 + 2*16 + 3 has red 48, green 32 and blue 16. Blue stays below 256 up to frame 4095. The
  // commas inside mod are escaped because a plain comma separates filters.
  std::vector<std::string> recipe = {
      "-f", "lavfi", "-i",
      "color=c=black:size=" + size + ":rate=" + std::to_string(fps) + ":duration=" + Seconds(seconds) +
          ",format=rgb24,geq=r=16*mod(N\\,16):g=16*mod(floor(N/16)\\,16):b=16*floor(N/256)"};
  if (frequency > 0) {
    recipe.insert(recipe.end(), {"-f", "lavfi", "-i",
                                 "sine=frequency=" + std::to_string(frequency) +
                                     ":sample_rate=44100:duration=" + Seconds(seconds)});
  }
  recipe.insert(recipe.end(), {"-c:v", "mjpeg", "-q:v", "2", "-pix_fmt", "yuvj420p"});
  if (frequency > 0) recipe.insert(recipe.end(), {"-c:a", "pcm_s16le", "-ac", "1"});
  recipe.insert(recipe.end(), {"-t", Seconds(seconds)});
  return Made(name, recipe);
}

int FrameNumberOf(int red, int green, int blue) {
  // Rounding absorbs compression errors of up to 7 either way: 41 and 55 both give step 3, like
  // the exact 48.
  auto step = [](int value) { return static_cast<int>(std::lround(value / 16.0)); };
  return step(red) + 16 * step(green) + 256 * step(blue);
}

std::string ToneSound(int frequency, double seconds) {
  const std::string name = "tone_" + std::to_string(frequency) + "_" + Seconds(seconds) + ".wav";
  return Made(name, {"-f", "lavfi", "-i",
                     "sine=frequency=" + std::to_string(frequency) +
                         ":sample_rate=44100:duration=" + Seconds(seconds),
                     "-c:a", "pcm_s16le", "-ac", "1"});
}

std::string ColourPicture(const std::string& colour, int width, int height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  // The colour source has no end of its own here; the limit of one frame stops it.
  return Made("pic_" + colour + "_" + size + ".png",
              {"-f", "lavfi", "-i", "color=c=" + colour + ":size=" + size, "-frames:v", "1", "-c:v", "png"});
}

// Runs the Goertzel filter once per candidate frequency and returns the strongest, or 0 if none
// exceeds minimumPower. The power is not divided by the sample count; it grows with the square of
// count, so the threshold has to suit the length passed in. On a tie the earlier candidate wins.
int DominantTone(const float* samples, int count, int rate, const int* candidates, int candidateCount,
                 double minimumPower) {
  int best = 0;
  double bestPower = minimumPower;
  for (int i = 0; i < candidateCount; ++i) {
    const double w = 2.0 * M_PI * candidates[i] / rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int n = 0; n < count; ++n) {
      const double s = samples[n] + coefficient * s1 - s2;
      s2 = s1;
      s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    if (power > bestPower) {
      bestPower = power;
      best = candidates[i];
    }
  }
  return best;
}

}  // namespace tessatest
