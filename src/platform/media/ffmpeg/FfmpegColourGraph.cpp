#include "platform/media/ffmpeg/FfmpegColourGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/media/WorkerThreads.h"

#include <sys/mman.h>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace platform::ffmpeg {

namespace {

// Grid nodes along Y and along each of Cb and Cr, one more than a power of two so that a 16-bit
// value's place between nodes is a shift, and so that neutral chroma (32768) falls on a node and
// greys are interpolated along Y alone.
constexpr int kLumaNodes = 129;
constexpr int kChromaNodes = 129;
constexpr size_t kTablesKept = 2;

// Linear light in a table entry: 13 fractional bits, so -4 to 4 with steps well under a code of
// BT.709 where its curve is steepest.
constexpr int kLinearBits = 13;
// Where a 16-bit value falls between nodes: 8 fractional bits, an eighth of a 10-bit code at most.
constexpr int kPlaceBits = 8;

// Linear-light BT.709 RGB (1 is SDR white) at each node, Y slowest, then Cb, then Cr, as R, G and B:
// unclipped linear light has no bend where a colour leaves the gamut, where coded values would.
// Nodes next to each other in Y lie far apart in memory, so the table is asked for huge pages, which
// spare a picture's look-ups most of their address translations.
struct Table {
  struct Freer {
    void operator()(int16_t* p) const { std::free(p); }
  };
  static constexpr size_t kAlign = size_t(2) << 20;
  static constexpr size_t kValues = size_t(kLumaNodes) * kChromaNodes * kChromaNodes * 3;
  std::unique_ptr<int16_t[], Freer> rgb;

  bool Allocate() {
    const size_t bytes = (kValues * sizeof(int16_t) + kAlign - 1) / kAlign * kAlign;
    rgb.reset(static_cast<int16_t*>(std::aligned_alloc(kAlign, bytes)));
    if (!rgb) return false;
    madvise(rgb.get(), bytes, MADV_HUGEPAGE);
    return true;
  }
};

struct GraphFreer {
  void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};

// `in` through `filters`, one picture in and one out; nullptr on failure.
Frame RunFilters(const AVFrame* in, const std::string& filters) {
  std::unique_ptr<AVFilterGraph, GraphFreer> graph(avfilter_graph_alloc());
  if (!graph) return nullptr;
  graph->nb_threads = 1;
  char args[160];
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/1:pixel_aspect=1/1", in->width,
                in->height, in->format);
  AVFilterContext *source = nullptr, *sink = nullptr;
  if (avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args, nullptr,
                                   graph.get()) < 0 ||
      avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                   graph.get()) < 0)
    return nullptr;
  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* inputs = avfilter_inout_alloc();
  bool ok = outputs && inputs;
  if (ok) {
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    ok = avfilter_graph_parse_ptr(graph.get(), filters.c_str(), &inputs, &outputs, nullptr) >= 0 &&
         avfilter_graph_config(graph.get(), nullptr) >= 0;
  }
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  if (!ok) return nullptr;
  Frame copy(av_frame_alloc());
  if (!copy || av_frame_ref(copy.get(), in) < 0 || av_buffersrc_add_frame(source, copy.get()) < 0 ||
      av_buffersrc_add_frame(source, nullptr) < 0)
    return nullptr;
  Frame out(av_frame_alloc());
  if (!out || av_buffersink_get_frame(sink, out.get()) < 0) return nullptr;
  return out;
}

// BT.709's transfer by zscale: linear light i / kGammaSteps, from 0 up to 1, to its coded value
// (0..1). Fine steps: the curve is steep near black.
constexpr int kGammaBits = 16;
constexpr int kGammaSteps = 1 << kGammaBits;

std::vector<float> BuildGamma() {
  Frame ramp(av_frame_alloc());
  if (!ramp) return {};
  ramp->format = AV_PIX_FMT_GBRPF32LE;
  ramp->width = 4096;
  ramp->height = kGammaSteps / 4096;
  ramp->color_primaries = AVCOL_PRI_BT709;
  ramp->color_trc = AVCOL_TRC_LINEAR;
  ramp->color_range = AVCOL_RANGE_JPEG;
  if (av_frame_get_buffer(ramp.get(), 64) < 0) return {};
  for (int y = 0; y < ramp->height; ++y)
    for (int p = 0; p < 3; ++p) {
      auto* row = reinterpret_cast<float*>(ramp->data[p] + size_t(y) * ramp->linesize[p]);
      for (int x = 0; x < ramp->width; ++x) row[x] = float(y * ramp->width + x) / kGammaSteps;
    }
  const Frame out = RunFilters(ramp.get(), "zscale=pin=709:tin=linear:rin=pc:t=709:r=pc,format=gbrpf32le");
  if (!out || out->format != AV_PIX_FMT_GBRPF32LE || out->width != ramp->width || out->height != ramp->height)
    return {};
  std::vector<float> coded(kGammaSteps);
  for (int y = 0; y < out->height; ++y) {
    const auto* row = reinterpret_cast<const float*>(out->data[0] + size_t(y) * out->linesize[0]);
    std::copy(row, row + out->width, coded.begin() + y * out->width);
  }
  return coded;
}

// Linear light to its 8-bit code.
const std::vector<uint8_t>& Codes() {
  static const std::vector<uint8_t> codes = [] {
    const std::vector<float> coded = BuildGamma();
    std::vector<uint8_t> codes;
    for (const float c : coded) codes.push_back(uint8_t(std::clamp(c * 255.0f + 0.5f, 0.0f, 255.0f)));
    return codes;
  }();
  return codes;
}

std::shared_ptr<const Table> BuildTable(const ColourSet& colours) {
  Frame grid(av_frame_alloc());
  if (!grid) return nullptr;
  grid->format = AV_PIX_FMT_YUV444P16LE;
  grid->width = kChromaNodes * kChromaNodes;
  grid->height = kLumaNodes;
  // zscale reads what it is not told from the picture's own tags, on to the filters after it.
  grid->colorspace = colours.matrix;
  grid->color_primaries = colours.primaries;
  grid->color_trc = colours.transfer;
  grid->color_range = colours.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  if (av_frame_get_buffer(grid.get(), 64) < 0) return nullptr;
  auto node = [](int i, int nodes) { return uint16_t(std::lround(i * 65535.0 / (nodes - 1))); };
  for (int y = 0; y < kLumaNodes; ++y) {
    auto* luma = reinterpret_cast<uint16_t*>(grid->data[0] + size_t(y) * grid->linesize[0]);
    auto* cb = reinterpret_cast<uint16_t*>(grid->data[1] + size_t(y) * grid->linesize[1]);
    auto* cr = reinterpret_cast<uint16_t*>(grid->data[2] + size_t(y) * grid->linesize[2]);
    for (int x = 0; x < grid->width; ++x) {
      luma[x] = node(y, kLumaNodes);
      cb[x] = node(x / kChromaNodes, kChromaNodes);
      cr[x] = node(x % kChromaNodes, kChromaNodes);
    }
  }
  const Frame rgb = RunFilters(grid.get(), LinearFilters(colours));
  if (!rgb || rgb->format != AV_PIX_FMT_GBRPF32LE || rgb->width != grid->width || rgb->height != grid->height)
    return nullptr;
  auto table = std::make_shared<Table>();
  if (!table->Allocate()) return nullptr;
  int16_t* to = table->rgb.get();
  auto fixed = [](float v) {
    return int16_t(std::lround(std::clamp(v * float(1 << kLinearBits), -32768.0f, 32767.0f)));
  };
  for (int y = 0; y < kLumaNodes; ++y) {
    const auto* g = reinterpret_cast<const float*>(rgb->data[0] + size_t(y) * rgb->linesize[0]);
    const auto* b = reinterpret_cast<const float*>(rgb->data[1] + size_t(y) * rgb->linesize[1]);
    const auto* r = reinterpret_cast<const float*>(rgb->data[2] + size_t(y) * rgb->linesize[2]);
    for (int x = 0; x < rgb->width; ++x) {
      *to++ = fixed(r[x]);
      *to++ = fixed(g[x]);
      *to++ = fixed(b[x]);
    }
  }
  return table;
}

using TableKey = std::tuple<int, bool, int, int>;

// The table of a colour set, built on first use; the few last used are kept.
std::shared_ptr<const Table> TableFor(const ColourSet& colours) {
  static std::mutex mutex;
  static std::list<std::pair<TableKey, std::shared_ptr<const Table>>> tables;
  const TableKey key{colours.matrix, colours.fullRange, colours.primaries, colours.transfer};
  std::lock_guard<std::mutex> lock(mutex);
  for (auto it = tables.begin(); it != tables.end(); ++it)
    if (it->first == key) {
      tables.splice(tables.begin(), tables, it);
      return it->second;
    }
  auto table = BuildTable(colours);
  if (!table) return nullptr;
  tables.emplace_front(key, table);
  if (tables.size() > kTablesKept) tables.pop_back();
  return table;
}

// A 16-bit value's node below it (at most the last but one) and its place towards the next, of
// 1 << kPlaceBits: nodes sit at i * 65535 / (nodes - 1).
template <int kNodes>
inline void Place(uint32_t v, int& node, int& place) {
  constexpr uint32_t kIntervals = kNodes - 1;
  const uint32_t scaled = v * kIntervals;
  const uint32_t at = (scaled + (scaled >> 16)) >> (16 - kPlaceBits);  // v * intervals / 65535
  node = int(at >> kPlaceBits);
  place = int(at & ((1u << kPlaceBits) - 1));
  if (node == kNodes - 1) node = kNodes - 2, place = 1 << kPlaceBits;
}

// An interpolated table value (linear light of kLinearBits + kPlaceBits fractional bits) to its code.
inline uint8_t Code(const uint8_t* codes, int32_t v) {
  constexpr int shift = kLinearBits + kPlaceBits - kGammaBits;
  return codes[std::clamp((v + (1 << (shift - 1))) >> shift, 0, kGammaSteps - 1)];
}

// One row of 16-bit Y, Cb and Cr to BGRA through the table, by tetrahedral interpolation in
// integers.
void LookUpRow(const int16_t* t, const uint8_t* codes, const uint16_t* luma, const uint16_t* cb,
               const uint16_t* cr, int width, uint8_t* out) {
  constexpr int sv = 3, su = kChromaNodes * 3, sy = kChromaNodes * kChromaNodes * 3;
  constexpr int one = 1 << kPlaceBits;
  constexpr int kStrideBits = 17, kStrideMask = (1 << kStrideBits) - 1;
  static_assert(sy <= kStrideMask && kStrideBits + kPlaceBits + 1 < 31);
  for (int x = 0; x < width; ++x) {
    int y0, u0, v0, dy, du, dv;
    Place<kLumaNodes>(luma[x], y0, dy);
    Place<kChromaNodes>(cb[x], u0, du);
    Place<kChromaNodes>(cr[x], v0, dv);
    const int16_t* c000 = t + y0 * sy + u0 * su + v0 * sv;
    const int16_t* c111 = c000 + sy + su + sv;
    // The tetrahedron holding the point: from c000 along the axes in order of the point's place
    // on them, largest first. Each place is sorted with its axis's stride below it, by min and max
    // rather than branches, which colours that change every few pixels would mispredict.
    const int ky = dy << kStrideBits | sy, ku = du << kStrideBits | su, kv = dv << kStrideBits | sv;
    const int k1 = std::max(std::max(ky, ku), kv), k3 = std::min(std::min(ky, ku), kv);
    const int k2 = ky + ku + kv - k1 - k3;
    const int d1 = k1 >> kStrideBits, d2 = k2 >> kStrideBits, d3 = k3 >> kStrideBits;
    const int16_t* a = c000 + (k1 & kStrideMask);
    const int16_t* b = a + (k2 & kStrideMask);
    const int w0 = one - d1, wa = d1 - d2, wb = d2 - d3, w1 = d3;
    uint8_t* p = out + x * 4;
    p[2] = Code(codes, w0 * c000[0] + wa * a[0] + wb * b[0] + w1 * c111[0]);
    p[1] = Code(codes, w0 * c000[1] + wa * a[1] + wb * b[1] + w1 * c111[1]);
    p[0] = Code(codes, w0 * c000[2] + wa * a[2] + wb * b[2] + w1 * c111[2]);
    p[3] = 255;
  }
}

// Row y of a planar YUV picture as 16-bit Y, Cb and Cr for every pixel: chroma sited on even
// columns (as MPEG and H.26x site it) is interpolated between them, rows take their chroma row's.
template <typename Sample>
void WidenRow(const AVFrame* f, const AVPixFmtDescriptor* d, int y, uint16_t* luma, uint16_t* cb,
              uint16_t* cr) {
  const int up = 16 - d->comp[0].depth;
  const int cy = y >> d->log2_chroma_h;
  const auto* ys = reinterpret_cast<const Sample*>(f->data[0] + size_t(y) * f->linesize[0]);
  const auto* us = reinterpret_cast<const Sample*>(f->data[1] + size_t(cy) * f->linesize[1]);
  const auto* vs = reinterpret_cast<const Sample*>(f->data[2] + size_t(cy) * f->linesize[2]);
  for (int x = 0; x < f->width; ++x) luma[x] = uint16_t(ys[x] << up);
  if (d->log2_chroma_w == 0) {
    for (int x = 0; x < f->width; ++x) {
      cb[x] = uint16_t(us[x] << up);
      cr[x] = uint16_t(vs[x] << up);
    }
    return;
  }
  const int last = (f->width - 1) >> 1;
  for (int x = 0; x < f->width; ++x) {
    const int c = x >> 1, next = std::min(c + 1, last);
    if (x & 1) {
      cb[x] = uint16_t(((us[c] + us[next]) << up) / 2);
      cr[x] = uint16_t(((vs[c] + vs[next]) << up) / 2);
    } else {
      cb[x] = uint16_t(us[c] << up);
      cr[x] = uint16_t(vs[c] << up);
    }
  }
}

// Whether WidenRow reads pictures of this layout: planar YUV, up to 16 bits, chroma halved across
// at most.
bool Widens(const AVPixFmtDescriptor* d) {
  return d && (d->flags & AV_PIX_FMT_FLAG_PLANAR) &&
         !(d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_PAL |
                       AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_FLOAT)) &&
         d->nb_components >= 3 && d->comp[0].plane == 0 && d->comp[1].plane == 1 && d->comp[2].plane == 2 &&
         d->comp[0].shift == 0 && d->comp[0].depth >= 8 && d->comp[0].depth <= 16 && d->log2_chroma_w <= 1;
}

}  // namespace

std::string LinearFilters(const ColourSet& colours) {
  // zimg numbers matrices, primaries and transfers as H.273 does, as FFmpeg does.
  char in[128];
  std::snprintf(in, sizeof in, "zscale=min=%d:pin=%d:tin=%d:rin=%s", int(colours.matrix),
                int(colours.primaries), int(colours.transfer), colours.fullRange ? "pc" : "tv");
  std::string filters = in;
  if (colours.Hdr()) {
    char peak[32];
    std::snprintf(peak, sizeof peak, "%g", kToneMapPeak);
    filters +=
        std::string(":t=linear:npl=100,format=gbrpf32le,zscale=p=709,tonemap=tonemap=mobius:desat=0:peak=") +
        peak;
  } else {
    filters += ":p=709:t=linear";
  }
  return filters + ",format=gbrpf32le";
}

ColourGraph::~ColourGraph() = default;

bool ColourGraph::Convert(const AVFrame* f, const ColourSet& colours, AVFrame* rgb) {
  const std::shared_ptr<const Table> table = TableFor(colours);
  const std::vector<uint8_t>& codes = Codes();
  if (!table || codes.empty()) return false;
  // Chroma to every pixel, every value to 16 bits, nothing else: the same range and matrix out as in.
  // Planar layouts are widened row by row as they are looked up; others go through libswscale.
  AVPixelFormat source = static_cast<AVPixelFormat>(f->format);
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(source);
  const int16_t* t = table->rgb.get();
  const int stripes = std::clamp(f->height / 64, 1, 32);
  if (Widens(d)) {
    const bool wide = d->comp[0].depth > 8;
    WorkerThreads::ForStripes(f->height, stripes, [&](int32_t first, int32_t end) {
      std::vector<uint16_t> row(size_t(f->width) * 3);
      uint16_t *luma = row.data(), *cb = luma + f->width, *cr = cb + f->width;
      for (int y = first; y < end; ++y) {
        if (wide)
          WidenRow<uint16_t>(f, d, y, luma, cb, cr);
        else
          WidenRow<uint8_t>(f, d, y, luma, cb, cr);
        LookUpRow(t, codes.data(), luma, cb, cr, f->width, rgb->data[0] + size_t(y) * rgb->linesize[0]);
      }
    });
    return true;
  }
  switch (source) {
    case AV_PIX_FMT_YUVJ420P:
      source = AV_PIX_FMT_YUV420P;
      break;
    case AV_PIX_FMT_YUVJ422P:
      source = AV_PIX_FMT_YUV422P;
      break;
    case AV_PIX_FMT_YUVJ444P:
      source = AV_PIX_FMT_YUV444P;
      break;
    default:
      break;
  }
  const int threads = std::clamp(f->height / 256, 1, 8);
  if (!toFull_ || width_ != f->width || height_ != f->height || format_ != source || threads_ != threads) {
    toFull_ = NewLayoutConverter(f->width, f->height, source, AV_PIX_FMT_YUV444P16LE,
                                 SWS_BICUBIC | SWS_ACCURATE_RND, threads);
    full_.reset(av_frame_alloc());
    if (!toFull_ || !full_) return false;
    full_->format = AV_PIX_FMT_YUV444P16LE;
    full_->width = f->width;
    full_->height = f->height;
    if (av_frame_get_buffer(full_.get(), 64) < 0) {
      toFull_.reset();
      return false;
    }
    width_ = f->width;
    height_ = f->height;
    format_ = source;
    threads_ = threads;
  }
  Frame in(av_frame_alloc());
  if (!in || av_frame_ref(in.get(), f) < 0) return false;
  in->format = source;
  AVFrame* full = full_.get();
  if (sws_scale_frame(toFull_.get(), full, in.get()) < 0) return false;
  WorkerThreads::ForStripes(f->height, stripes, [&](int32_t first, int32_t end) {
    for (int y = first; y < end; ++y)
      LookUpRow(t, codes.data(),
                reinterpret_cast<const uint16_t*>(full->data[0] + size_t(y) * full->linesize[0]),
                reinterpret_cast<const uint16_t*>(full->data[1] + size_t(y) * full->linesize[1]),
                reinterpret_cast<const uint16_t*>(full->data[2] + size_t(y) * full->linesize[2]), f->width,
                rgb->data[0] + size_t(y) * rgb->linesize[0]);
  });
  return true;
}

}  // namespace platform::ffmpeg
