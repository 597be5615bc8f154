#include "platform/media/ffmpeg/FfmpegColourGraph.h"

#include <algorithm>
#include <cstdio>
#include <thread>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace platform::ffmpeg {

std::string ColourConversionFilters(const ColourSet& colours) {
  // zimg numbers matrices, primaries and transfers as H.273 does, as FFmpeg does.
  char in[128];
  std::snprintf(in, sizeof in, "zscale=min=%d:pin=%d:tin=%d:rin=%s", int(colours.matrix),
                int(colours.primaries), int(colours.transfer), colours.fullRange ? "pc" : "tv");
  std::string filters = in;
  if (colours.Hdr()) {
    char peak[32];
    std::snprintf(peak, sizeof peak, "%g", kToneMapPeak);
    filters +=
        std::string(":t=linear:npl=100,format=gbrpf32le,zscale=p=709,tonemap=tonemap=hable:desat=0:peak=") +
        peak + ",zscale=t=709:r=pc,format=gbrp";
  } else {
    filters += ":p=709:t=709:r=pc,format=gbrp";
  }
  return filters;
}

ColourGraph::~ColourGraph() {
  Free();
}

void ColourGraph::Free() {
  avfilter_graph_free(&graph_);
  source_ = sink_ = nullptr;
  format_ = -1;
}

bool ColourGraph::Build(const AVFrame* f, const ColourSet& colours) {
  Free();
  graph_ = avfilter_graph_alloc();
  if (!graph_) return false;
  // The tone mapping runs in slices; zscale on one thread.
  graph_->nb_threads = int(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u));
  char args[160];
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/1:pixel_aspect=1/1", f->width,
                f->height, f->format);
  const std::string filters = ColourConversionFilters(colours) + ",format=bgra";
  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* inputs = avfilter_inout_alloc();
  bool ok = outputs && inputs &&
            avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", args, nullptr,
                                         graph_) >= 0 &&
            avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                         graph_) >= 0;
  if (ok) {
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    ok = avfilter_graph_parse_ptr(graph_, filters.c_str(), &inputs, &outputs, nullptr) >= 0 &&
         avfilter_graph_config(graph_, nullptr) >= 0;
  }
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  if (!ok) {
    Free();
    return false;
  }
  width_ = f->width;
  height_ = f->height;
  format_ = f->format;
  colours_ = colours;
  return true;
}

Frame ColourGraph::Convert(const AVFrame* f, const ColourSet& colours) {
  const bool same = graph_ && width_ == f->width && height_ == f->height && format_ == f->format &&
                    colours_.matrix == colours.matrix && colours_.fullRange == colours.fullRange &&
                    colours_.primaries == colours.primaries && colours_.transfer == colours.transfer;
  if (!same && !Build(f, colours)) return nullptr;
  Frame in(av_frame_alloc());
  if (!in || av_frame_ref(in.get(), f) < 0) return nullptr;
  in->pts = pts_++;
  if (av_buffersrc_add_frame(source_, in.get()) < 0) {
    Free();
    return nullptr;
  }
  Frame out(av_frame_alloc());
  if (!out || av_buffersink_get_frame(sink_, out.get()) < 0) {
    Free();
    return nullptr;
  }
  return out;
}

}  // namespace platform::ffmpeg
