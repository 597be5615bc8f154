// Frames of many widths in each common codec decode to their colours. Converting a decoded frame to
// a picture goes through libswscale, whose vector code writes past the end of rows and pictures of
// many widths; these sizes (narrow, odd, not a multiple of the vector width, very wide, portrait)
// are where an unpadded destination would be overrun. scripts/valgrind-media-tests.sh runs this
// table under valgrind, which sees writes inside the uninstrumented FFmpeg libraries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/Picture.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/MediaProbe.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

using platform::Color;
using platform::PicturePtr;

namespace {

// The left half of every fixture is kLeft, the right half kRight; pictures narrower than
// kNarrow are all kLeft (chroma shared between neighbouring pixels blurs halves that narrow).
constexpr int kLeft[3] = {0x30, 0x60, 0xC0};
constexpr int kRight[3] = {0xE0, 0xA0, 0x20};
constexpr int kNarrow = 8;

struct Codec {
  const char* name;
  const char* extension;
  std::vector<std::string> (*arguments)(int width);
};

// H.264 in 4:2:0 refuses odd widths (libx264: "width not divisible by 2"); odd widths are encoded
// in 4:4:4 there, which it accepts. MJPEG and MPEG-4 take 4:2:0 at any width.
const Codec kCodecs[] = {
    {"MJPEG", "mov",
     [](int) {
       return std::vector<std::string>{"-c:v", "mjpeg", "-pix_fmt", "yuvj420p"};
     }},
    {"MPEG-4", "mp4",
     [](int) {
       return std::vector<std::string>{"-c:v", "mpeg4", "-pix_fmt", "yuv420p"};
     }},
    {"H.264", "mp4",
     [](int width) {
       return std::vector<std::string>{"-c:v",      "libx264",  "-preset",
                                       "ultrafast", "-pix_fmt", width % 2 == 0 ? "yuv420p" : "yuv444p"};
     }},
};

// Makes a two-frame movie of the size, left and right halves in their colours.
std::string MakeMovie(const std::string& folder, const Codec& codec, int width, int height) {
  auto hex = [](const int(&c)[3]) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X%02X%02X", c[0], c[1], c[2]);
    return std::string(text);
  };
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  // Made in 4:4:4 so that the filters keep odd sizes; the encoder's own format comes after.
  std::string source = "color=c=" + hex(kLeft) + ":size=" + size + ":rate=10:duration=0.2,format=yuv444p";
  if (width >= kNarrow)
    source += ",drawbox=x=" + std::to_string(width / 2) + ":y=0:w=" + std::to_string(width - width / 2) +
              ":h=" + std::to_string(height) + ":color=" + hex(kRight) + ":t=fill";
  const std::string path = folder + "/" + codec.name + "-" + size + "." + codec.extension;
  std::vector<std::string> arguments = {"-hide_banner", "-nostdin", "-loglevel", "error",
                                        "-f",           "lavfi",    "-i",        source};
  for (const std::string& a : codec.arguments(width)) arguments.push_back(a);
  arguments.insert(arguments.end(), {"-y", path});
  std::string errors;
  const int code = tessatest::RunProgram(tessatest::FfmpegPath(), arguments, nullptr, &errors);
  if (code != 0) ADD_FAILURE() << "ffmpeg could not make " << path << ": " << errors;
  return path;
}

bool Near(const Color& c, const int (&expected)[3]) {
  constexpr int kTolerance = 40;
  return std::abs(c.Red - expected[0]) <= kTolerance && std::abs(c.Green - expected[1]) <= kTolerance &&
         std::abs(c.Blue - expected[2]) <= kTolerance;
}

std::string Text(const Color& c) {
  return std::to_string(c.Red) + "," + std::to_string(c.Green) + "," + std::to_string(c.Blue);
}

}  // namespace

TEST(FrameDecoderSizes, EveryWidthInEveryCodecDecodesToItsColours) {
  const std::string folder = tessatest::MakeTempFolder("frame-sizes");
  const struct {
    int width;
    int height;
  } sizes[] = {{8, 16}, {24, 16}, {40, 16}, {360, 16},  {1080, 16}, {1240, 16},  {1, 16},
               {2, 16}, {17, 16}, {33, 16}, {1920, 16}, {4096, 16}, {1080, 1920}};
  for (const Codec& codec : kCodecs) {
    for (const auto& size : sizes) {
      const std::string label =
          std::string(codec.name) + " " + std::to_string(size.width) + "x" + std::to_string(size.height);
      SCOPED_TRACE(label);
      const std::string path = MakeMovie(folder, codec, size.width, size.height);
      const auto info = platform::ProbeMedia(path);
      ASSERT_NE(info, nullptr);
      const auto* video = info->FirstStream(platform::MediaStreamInfo::Kind::Video);
      ASSERT_NE(video, nullptr);
      ASSERT_EQ(video->width, size.width);
      ASSERT_EQ(video->height, size.height);
      for (double t : {0.0, 0.1}) {
        const PicturePtr frame = platform::DecodeFrameAt(*info, video->index, t);
        ASSERT_NE(frame, nullptr) << t;
        ASSERT_EQ(frame->Width(), size.width);
        ASSERT_EQ(frame->Height(), size.height);
        const int w = size.width;
        const int h = size.height;
        // Away from the edge between the halves (compression blurs it), and the corners.
        const struct {
          int x;
          int y;
          bool right;
        } points[] = {{0, 0, false},        {w / 4, h / 2, false},    {0, h - 1, false},
                      {3 * w / 4, 0, true}, {3 * w / 4, h / 2, true}, {w - 1, 0, true},
                      {w - 1, h - 1, true}};
        for (const auto& p : points) {
          const Color c = frame->Pixel(p.x, p.y);
          EXPECT_TRUE(Near(c, p.right && w >= kNarrow ? kRight : kLeft))
              << "t=" << t << " at " << p.x << "," << p.y << ": " << Text(c);
        }
      }
    }
  }
  platform::ResetFrameDecoders();
}
