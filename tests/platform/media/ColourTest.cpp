// Colours as the clips mean them: the preview's and the exports' pixels against ffmpeg's reading of
// the same clips (zscale given each clip's colours explicitly), the exports' tags, and the
// conversion on several threads against one whole-frame conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MovieExportJob.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MovieRenderer.h"
#include "support/MediaFixtures.h"

namespace {

using namespace platform;

std::string Scratch(const std::string& name) {
  const std::string folder = tessatest::MediaFixtureFolder() + "/colour";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

// A clip of SMPTE-like bars made by ffmpeg: `filters` code the bars' pixels, `output` the encoder
// and tags.
std::string MakeClip(const std::string& name, int width, int height, const std::string& filters,
                     const std::vector<std::string>& output) {
  const std::string path = Scratch(name);
  if (std::filesystem::exists(path)) return path;
  std::vector<std::string> args = {
      "-v",
      "error",
      "-nostdin",
      "-y",
      "-f",
      "lavfi",
      "-i",
      "smptebars=size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=25:duration=0.12"};
  if (!filters.empty()) args.insert(args.end(), {"-vf", filters});
  args.insert(args.end(), output.begin(), output.end());
  args.push_back(path);
  std::string errors;
  if (tessatest::RunProgram("ffmpeg", args, nullptr, &errors) != 0) ADD_FAILURE() << name << ": " << errors;
  return path;
}

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// The first picture of `path` as ffmpeg gives it through `filters` (which end in an RGB format).
std::vector<uint8_t> FfmpegRgb(const std::string& path, const std::string& filters,
                               const char* format = "rgb24") {
  std::string out, errors;
  if (tessatest::RunProgram("ffmpeg",
                            {"-v", "error", "-nostdin", "-threads", "1", "-filter_threads", "1", "-i", path,
                             "-vf", filters + ",format=" + format, "-frames:v", "1", "-f", "rawvideo", "-"},
                            &out, &errors) != 0)
    ADD_FAILURE() << errors;
  return std::vector<uint8_t>(out.begin(), out.end());
}

std::string ProbeTags(const std::string& path) {
  std::string out;
  tessatest::RunProgram(
      "ffprobe",
      {"-v", "error", "-select_streams", "v:0", "-show_entries",
       "stream=color_space,color_primaries,color_transfer,color_range", "-of", "csv=p=0", path},
      &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == ',')) out.pop_back();
  return out;
}

PicturePtr FirstPicture(const std::string& path) {
  const auto info = ProbeMedia(path);
  if (!info) return nullptr;
  for (const auto& s : info->streams)
    if (s.kind == MediaStreamInfo::Kind::Video || s.kind == MediaStreamInfo::Kind::Picture)
      return DecodeFrameAt(*info, s.index, 0);
  return nullptr;
}

// Tone mapping as ffmpeg's own filters do it, curve and peak written out: HDR pictures to linear
// light (100 cd/m2 at 1.0), BT.709 primaries, mobius at a 1000 cd/m2 peak, back to BT.709.
std::string ToneMapped(const std::string& in) {
  return "zscale=" + in +
         ":t=linear:npl=100,format=gbrpf32le,zscale=p=709,tonemap=tonemap=mobius:desat=0:peak=10,"
         "zscale=t=709:r=pc,format=gbrp";
}

// Each kind of clip, as the preview shows its first picture and as an export writes it, against
// ffmpeg's reading of the clip by its colours: the tags it has, or for untagged clips BT.709 when
// HD, BT.601 when SD, BT.601 full range for JPEG. Wide primaries go to BT.709's, HDR is tone-mapped
// by the same curve as ffmpeg's reference. Tolerance 3 codes, greys 1 in the preview (the export,
// once more through H.264, 3 and neutral within 1).
TEST(Colour, ClipsShowAndExportAsTheirColoursSay) {
  const std::vector<std::string> h264 = {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "4"};
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<std::string> hevc10 = {"-c:v",         "libx265",     "-preset",  "ultrafast",
                                           "-crf",         "4",           "-tag:v",   "hvc1",
                                           "-x265-params", "log-level=0", "-pix_fmt", "yuv420p10le"};
  const std::vector<std::string> tags709 = {"-colorspace", "bt709",      "-color_primaries",
                                            "bt709",       "-color_trc", "bt709"};
  const std::string bt709Pixels = "scale=out_color_matrix=bt709:out_range=tv";
  // The bars in BT.2020 primaries and matrix, with the transfer `t`.
  auto bt2020 = [](const std::string& t, const char* format) {
    return "zscale=min=170m:rin=tv:pin=709:tin=709:m=2020_ncl:p=2020:t=" + t +
           ":r=tv:npl=100,format=" + format;
  };
  struct Case {
    const char* name;
    std::string clip;
    std::string reference;   // ffmpeg's reading of it, to RGB
    const char* exportTags;  // "" for no export
  };
  // As ffprobe lists them: range, matrix, transfer, primaries.
  const std::string hd709 = "tv,bt709,bt709,bt709", sd601 = "tv,smpte170m,smpte170m,smpte170m";
  const Case cases[] = {
      {"untagged HD coded by BT.709",
       MakeClip("untagged720.mp4", 1280, 720, bt709Pixels, with(h264, {"-pix_fmt", "yuv420p"})),
       "zscale=min=709:rin=tv,format=gbrp", hd709.c_str()},
      {"BT.709 HD",
       MakeClip("bt709_720.mp4", 1280, 720, bt709Pixels, with(with(h264, {"-pix_fmt", "yuv420p"}), tags709)),
       "zscale=min=709:rin=tv,format=gbrp", hd709.c_str()},
      {"untagged SD", MakeClip("untagged480.mp4", 720, 480, "", with(h264, {"-pix_fmt", "yuv420p"})),
       "zscale=min=170m:rin=tv,format=gbrp", sd601.c_str()},
      {"MJPEG", MakeClip("mjpeg.mov", 640, 480, "", {"-c:v", "mjpeg", "-q:v", "1", "-pix_fmt", "yuvj420p"}),
       "zscale=min=470bg:rin=pc,format=gbrp", sd601.c_str()},
      {"full-range H.264 HD",
       MakeClip("full720.mp4", 1280, 720, "scale=out_color_matrix=bt709:out_range=pc",
                with(h264, {"-pix_fmt", "yuv420p", "-color_range", "pc"})),
       "zscale=min=709:rin=pc,format=gbrp", hd709.c_str()},
      {"8-bit BT.2020",
       MakeClip("bt2020.mp4", 1280, 720, bt2020("709", "yuv420p"),
                with(h264, {"-colorspace", "bt2020nc", "-color_primaries", "bt2020", "-color_trc", "bt709"})),
       "zscale=min=2020_ncl:pin=2020:tin=709:rin=tv:p=709:t=709:r=pc,format=gbrp", hd709.c_str()},
      {"10-bit HEVC BT.2020 HLG",
       MakeClip("hlg.mp4", 1280, 720, bt2020("arib-std-b67", "yuv420p10le"),
                with(hevc10, {"-colorspace", "bt2020nc", "-color_primaries", "bt2020", "-color_trc",
                              "arib-std-b67"})),
       ToneMapped("min=2020_ncl:pin=2020:tin=arib-std-b67:rin=tv"), hd709.c_str()},
      {"10-bit HEVC BT.2020 PQ",
       MakeClip("pq.mp4", 1280, 720, bt2020("smpte2084", "yuv420p10le"),
                with(hevc10,
                     {"-colorspace", "bt2020nc", "-color_primaries", "bt2020", "-color_trc", "smpte2084"})),
       ToneMapped("min=2020_ncl:pin=2020:tin=smpte2084:rin=tv"), hd709.c_str()},
      {"10-bit HEVC BT.709", MakeClip("hevc10_709.mp4", 1280, 720, bt709Pixels, with(hevc10, tags709)),
       "zscale=min=709:rin=tv,format=gbrp", hd709.c_str()},
      {"10-bit 4:2:2 BT.709",
       MakeClip("hevc_422_10.mp4", 1280, 720, bt709Pixels,
                with(with(hevc10, {"-pix_fmt", "yuv422p10le"}), tags709)),
       "zscale=min=709:rin=tv,format=gbrp", hd709.c_str()},
      {"full-range JPEG still",
       MakeClip("still.jpg", 640, 480, "",
                {"-frames:v", "1", "-c:v", "mjpeg", "-q:v", "1", "-pix_fmt", "yuvj444p"}),
       "zscale=min=470bg:rin=pc,format=gbrp", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> want = FfmpegRgb(c.clip, c.reference);
    const PicturePtr still = FirstPicture(c.clip);
    ASSERT_TRUE(still);
    const int w = still->Width(), h = still->Height();
    ASSERT_EQ(want.size(), size_t(w) * h * 3);
    auto wanted = [&](int x, int y) {
      const uint8_t* p = &want[(size_t(y) * w + x) * 3];
      return Rgb{p[0], p[1], p[2]};
    };
    // The middles of the seven bars, and of the bottom row's patches.
    std::vector<std::pair<int, int>> points;
    for (int bar = 0; bar < 7; ++bar) points.push_back({(2 * bar + 1) * w / 14, h / 3});
    for (int patch = 0; patch < 4; ++patch) points.push_back({(2 * patch + 1) * 5 * w / 56, h * 7 / 8});
    // HDR: tone mapping by a table of the filters' output differs from the filters run on each
    // picture near black, so only each colour's dominant channels (at least half its brightest) are
    // held to the tolerance; the others to 10 codes.
    const bool hdr = c.reference.find("tonemap") != std::string::npos;
    auto check = [&](const char* what, const Picture& got, int tolerance, int greyTolerance, int greyCast) {
      ASSERT_EQ(got.Width(), w);
      ASSERT_EQ(got.Height(), h);
      for (const auto& [x, y] : points) {
        const Rgb a = wanted(x, y);
        const Color b = got.Pixel(x, y);
        const bool grey = std::max({a.r, a.g, a.b}) - std::min({a.r, a.g, a.b}) <= 1;
        const int t = grey ? greyTolerance : tolerance;
        const int brightest = std::max({a.r, a.g, a.b});
        auto near = [&](int want, int gotten) {
          return std::abs(want - gotten) <= (hdr && !grey && 2 * want < brightest ? 10 : t);
        };
        const int cast = std::max({b.Red, b.Green, b.Blue}) - std::min({b.Red, b.Green, b.Blue});
        EXPECT_TRUE(near(a.r, b.Red) && near(a.g, b.Green) && near(a.b, b.Blue) &&
                    (!grey || cast <= greyCast))
            << what << " at " << x << "," << y << ": expected " << a.r << " " << a.g << " " << a.b << ", got "
            << int(b.Red) << " " << int(b.Green) << " " << int(b.Blue);
      }
    };
    check("decoded", *still, 3, 1, 1);
    if (!*c.exportTags) continue;

    EditableMoviePtr movie = OpenEditableMovie(FolderItem::FromPath(c.clip));
    ASSERT_TRUE(movie);
    const PicturePtr preview = MovieRenderer(movie).FrameAt(0);
    ASSERT_TRUE(preview);
    check("preview", *preview, 3, 1, 1);

    const std::string path = Scratch("export.mov");
    MovieExportJob job(movie, path, MovieExportJob::SelfContainedSettings());
    ASSERT_TRUE(job.Run()) << job.ErrorText();
    EXPECT_EQ(ProbeTags(path), c.exportTags);
    // Read back by its own matrix and range, as its tags say.
    const std::vector<uint8_t> file = FfmpegRgb(path, "zscale,format=gbrp");
    ASSERT_EQ(file.size(), size_t(w) * h * 3);
    const PicturePtr exported = Picture::FromPixels(w, h, 32, file.data(), 3, int64_t(w) * 3);
    ASSERT_TRUE(exported);
    check("export", *exported, 3, 3, 1);
  }
}

// Pictures of 1080p are converted to RGB by several threads: row by row, the pixels are those of
// one whole-frame conversion by libswscale with the same settings (ffmpeg's scale filter on one
// thread), also where 10-bit and 4:2:2 pictures interpolate chroma across the bands' edges.
TEST(Colour, ConversionOnThreadsIsOneWholeFrameConversion) {
  struct Case {
    const char* name;
    std::vector<std::string> output;
    const char* flags;
  };
  const std::vector<std::string> tags709 = {"-colorspace", "bt709",      "-color_primaries",
                                            "bt709",       "-color_trc", "bt709"};
  const Case cases[] = {
      {"8-bit 4:2:0",
       {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "10", "-pix_fmt", "yuv420p"},
       "bicubic"},
      {"10-bit 4:2:0",
       {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "10", "-pix_fmt", "yuv420p10le"},
       "bicubic+accurate_rnd+full_chroma_int"},
      {"10-bit 4:2:2",
       {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=0", "-crf", "10", "-pix_fmt",
        "yuv422p10le"},
       "bicubic+accurate_rnd+full_chroma_int"},
      {"ProRes",
       {"-c:v", "prores_ks", "-profile:v", "2", "-pix_fmt", "yuv422p10le"},
       "bicubic+accurate_rnd+full_chroma_int"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {
        "-v", "error", "-nostdin", "-y",
        "-f", "lavfi", "-i",       "testsrc2=size=1920x1080:rate=25:duration=0.12"};
    args.insert(args.end(), c.output.begin(), c.output.end());
    args.insert(args.end(), tags709.begin(), tags709.end());
    const std::string clip = Scratch(std::string("threads_") + std::to_string(&c - cases) + ".mov");
    args.push_back(clip);
    std::string errors;
    ASSERT_EQ(tessatest::RunProgram("ffmpeg", args, nullptr, &errors), 0) << errors;

    const std::vector<uint8_t> want = FfmpegRgb(
        clip, std::string("scale=flags=") + c.flags + ":in_color_matrix=bt709:in_range=tv:out_range=pc",
        "bgra");
    const PicturePtr got = FirstPicture(clip);
    ASSERT_TRUE(got);
    ASSERT_EQ(want.size(), size_t(1920) * 1080 * 4);
    int rowsOff = 0, worst = 0, firstRow = -1;
    for (int y = 0; y < 1080; ++y) {
      int rowWorst = 0;
      for (int x = 0; x < 1920; ++x) {
        const uint8_t* p = &want[(size_t(y) * 1920 + x) * 4];
        const Color b = got->Pixel(x, y);
        rowWorst =
            std::max({rowWorst, std::abs(p[2] - b.Red), std::abs(p[1] - b.Green), std::abs(p[0] - b.Blue)});
      }
      if (rowWorst > 0 && firstRow < 0) firstRow = y;
      rowsOff += rowWorst > 0;
      worst = std::max(worst, rowWorst);
    }
    EXPECT_EQ(rowsOff, 0) << "first at row " << firstRow << ", off by up to " << worst;
  }
}

}  // namespace
