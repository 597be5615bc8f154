#include "platform/media/ffmpeg/FfmpegProbe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "platform/media/ffmpeg/FfmpegCommon.h"
#include "platform/media/ffmpeg/FfmpegFields.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/parseutils.h>
}

namespace platform::ffmpeg {

namespace {

// FFmpeg codec names and the four-character codes QuickTime shows for the same codec.
const std::unordered_map<std::string_view, std::string_view>& CodecTable() {
  static const std::unordered_map<std::string_view, std::string_view> table = {
      // video
      {"mjpeg", "jpeg"},
      {"mjpegb", "mjpb"},
      {"h264", "avc1"},
      {"hevc", "hvc1"},
      {"mpeg4", "mp4v"},
      {"mpeg1video", "m1v "},
      {"mpeg2video", "mp2v"},
      {"png", "png "},
      {"rawvideo", "raw "},
      {"gif", "gif "},
      {"tiff", "tiff"},
      {"bmp", "WRLE"},
      {"prores", "apcn"},
      {"dvvideo", "dvc "},
      {"qtrle", "rle "},
      {"svq1", "SVQ1"},
      {"svq3", "SVQ3"},
      {"cinepak", "cvid"},
      {"h263", "h263"},
      {"jpeg2000", "mjp2"},
      {"vp8", "vp08"},
      {"vp9", "vp09"},
      {"av1", "av01"},
      {"theora", "XiTh"},
      // sound
      {"aac", "mp4a"},
      {"pcm_s16be", "twos"},
      {"pcm_s16le", "sowt"},
      {"pcm_s8", "twos"},
      {"pcm_u8", "raw "},
      {"pcm_s24be", "in24"},
      {"pcm_s24le", "in24"},
      {"pcm_s32be", "in32"},
      {"pcm_s32le", "in32"},
      {"pcm_f32be", "fl32"},
      {"pcm_f32le", "fl32"},
      {"pcm_f64be", "fl64"},
      {"pcm_f64le", "fl64"},
      {"pcm_mulaw", "ulaw"},
      {"pcm_alaw", "alaw"},
      {"adpcm_ima_qt", "ima4"},
      {"mp1", ".mp1"},
      {"mp2", ".mp2"},
      {"mp3", ".mp3"},
      {"ac3", "ac-3"},
      {"eac3", "ec-3"},
      {"alac", "alac"},
      {"flac", "fLaC"},
      {"opus", "Opus"},
      {"qdm2", "QDM2"},
      {"amr_nb", "samr"},
      {"dvaudio", "vdva"},
      // text
      {"mov_text", "tx3g"},
      {"text", "text"},
  };
  return table;
}

bool IsMovFamily(const AVFormatContext* ic) {
  return ic->iformat && std::strstr(ic->iformat->name, "mov") != nullptr;
}

bool IsStillPictureFormat(const AVFormatContext* ic) {
  const std::string_view name = ic->iformat ? ic->iformat->name : "";
  return name == "image2" || (name.size() > 5 && name.substr(name.size() - 5) == "_pipe");
}

// Formats that FFmpeg reads but that are not movie files of their own: text (ANSI art, subtitles)
// and playlists or scripts that name other files.
bool IsNotAMovieFormat(const AVFormatContext* ic) {
  const std::string_view name = ic->iformat ? ic->iformat->name : "";
  return name == "hls" || name == "concat" || name == "dash" || name == "imf" || name == "ffmetadata" ||
         name == "tty" || name == "srt" || name == "ass" || name == "webvtt" || name == "microdvd" ||
         name == "subviewer" || name == "subviewer1" || name == "sami" || name == "mpl2" || name == "pjs" ||
         name == "realtext" || name == "vplayer" || name == "jacosub" || name == "lrc" || name == "stl" ||
         name == "aqtitle" || name == "scc";
}

bool TagIsPrintable(uint32_t tag) {
  for (int i = 0; i < 4; ++i) {
    const unsigned char c = static_cast<unsigned char>((tag >> (8 * i)) & 0xFF);
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

std::string TagText(uint32_t tag) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((tag >> (8 * i)) & 0xFF);
  return text;
}

std::string Metadata(AVDictionary* dict, const char* key) {
  const AVDictionaryEntry* entry = av_dict_get(dict, key, nullptr, 0);
  return entry && entry->value ? std::string(entry->value) : std::string();
}

double Seconds(int64_t value, AVRational base) {
  return static_cast<double>(value) * av_q2d(base);
}

// QuickTime reports the sample size of uncompressed sound as its bits and of compressed sound as 16.
int32_t SoundSampleSize(const AVCodecParameters* par) {
  const char* name = avcodec_get_name(par->codec_id);
  if (name && std::strncmp(name, "pcm_", 4) == 0) {
    const int bits = av_get_bits_per_sample(par->codec_id);
    if (bits > 0) return bits;
  }
  return 16;
}

double FrameRate(const AVStream* st) {
  AVRational rate = st->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = st->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) return 0;
  return av_q2d(rate);
}

int32_t RotationDegrees(const AVStream* st) {
  const uint8_t* matrix = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
  if (!matrix) return 0;
  const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  if (std::isnan(counterClockwise)) return 0;
  long quarter = std::lround(-counterClockwise / 90.0) % 4;
  if (quarter < 0) quarter += 4;
  return static_cast<int32_t>(quarter * 90);
}

// The shown size: the pixel shape stretches or narrows the width (the height stays, as QuickTime
// keeps it), then a quarter turn swaps the sides.
void SetDisplaySize(MediaStreamInfo& s, AVRational sampleAspect) {
  s.pixelAspect = 1;
  int64_t w = s.width;
  if (sampleAspect.num > 0 && sampleAspect.den > 0 && sampleAspect.num != sampleAspect.den) {
    s.pixelAspect = av_q2d(sampleAspect);
    // Rounded to the nearest pixel; an absurd shape from a damaged header is held to sane limits.
    w = std::llround(std::clamp(s.width * s.pixelAspect, 1.0, 32767.0));
  }
  const bool quarter = s.rotation == 90 || s.rotation == 270;
  s.displayWidth = static_cast<int32_t>(quarter ? s.height : w);
  s.displayHeight = static_cast<int32_t>(quarter ? w : s.height);
}

std::string FourCC(const AVFormatContext* ic, const AVCodecParameters* par) {
  // Inside a QuickTime movie the sample description's own code is what QuickTime shows.
  if (IsMovFamily(ic) && par->codec_tag != 0 && TagIsPrintable(par->codec_tag))
    return TagText(par->codec_tag);
  const std::string mapped = CodecFourCCForCodecName(avcodec_get_name(par->codec_id));
  if (!mapped.empty()) return mapped;
  if (par->codec_tag != 0 && TagIsPrintable(par->codec_tag)) return TagText(par->codec_tag);
  return std::string();
}

// Uncompressed sound in a container whose header gives the codec, rate, channels and length: the
// stream information needs no packets read (the general probe reads 200 KB of samples to analyse).
bool HeaderSaysEverything(const AVFormatContext* ic) {
  const std::string_view name = ic->iformat ? ic->iformat->name : "";
  if (name != "wav" && name != "w64" && name != "aiff" && name != "au") return false;
  if (ic->nb_streams == 0) return false;
  for (unsigned i = 0; i < ic->nb_streams; ++i) {
    const AVCodecParameters* par = ic->streams[i]->codecpar;
    const char* codec = avcodec_get_name(par->codec_id);
    if (par->codec_type != AVMEDIA_TYPE_AUDIO || !codec || std::strncmp(codec, "pcm_", 4) != 0 ||
        par->sample_rate <= 0 || par->ch_layout.nb_channels <= 0)
      return false;
  }
  return true;
}

// A Matroska file written to a pipe (a live recorder, a recording cut short) has no duration and
// no index: its header was written before its packets and could not be rewritten. Its length is
// where its last packets end, found by reading the file's tail through an input of its own (the
// probe's stays at the start for the decoder): the last 1 MB, then a longer tail while no packet
// turned up (the last cluster may begin before the tail), never more than kEndScanBytes at a time.
// Seconds from the file's start, or 0 when no packet was found.
constexpr int64_t kEndScanBytes = int64_t(16) << 20;

bool HasNoLengthOfItsOwn(const AVFormatContext* ic) {
  const std::string_view name = ic->iformat ? ic->iformat->name : "";
  return (ic->duration == AV_NOPTS_VALUE || ic->duration <= 0) && name == "matroska,webm";
}

double DurationFromLastPackets(const std::string& path, int64_t fileStart) {
  FormatContext input = OpenInput(path);
  if (!input || !input->pb) return 0;
  AVFormatContext* ic = input.get();
  const int64_t size = avio_size(ic->pb);
  if (size <= 0) return 0;
  Packet packet(av_packet_alloc());
  if (!packet) return 0;
  const double start = static_cast<double>(fileStart) / AV_TIME_BASE;
  double end = 0;
  for (int64_t tail = int64_t(1) << 20;; tail *= 4) {
    tail = std::min({tail, kEndScanBytes, size});
    if (av_seek_frame(ic, -1, size - tail, AVSEEK_FLAG_BYTE) < 0) return 0;
    int read = 0;
    while ((read = av_read_frame(ic, packet.get())) >= 0) {
      const unsigned index = static_cast<unsigned>(packet->stream_index);
      if (packet->pts != AV_NOPTS_VALUE && index < ic->nb_streams) {
        const AVRational base = ic->streams[index]->time_base;
        const double packetEnd =
            Seconds(packet->pts, base) + Seconds(std::max<int64_t>(packet->duration, 0), base);
        if (std::isfinite(packetEnd)) end = std::max(end, packetEnd - start);
      }
      av_packet_unref(packet.get());
    }
    // An interrupted read (the input's read budget) may have stopped short of the last packets.
    if (read == AVERROR_EXIT) return 0;
    if (end > 0 || tail >= std::min(kEndScanBytes, size)) break;
  }
  return end;
}

}  // namespace

std::string CodecFourCCForCodecName(const std::string& codecName) {
  const auto& table = CodecTable();
  const auto it = table.find(codecName);
  return it == table.end() ? std::string() : std::string(it->second);
}

double UnixMicrosToLocal1904Seconds(int64_t unixMicros) {
  const time_t whole = static_cast<time_t>(unixMicros / 1000000);
  const double fraction = static_cast<double>(unixMicros % 1000000) / 1e6;
  std::tm local{};
  if (!localtime_r(&whole, &local)) return 0;
  // Days from 1904-01-01 to the local calendar date (proleptic Gregorian, civil-from-days inverse).
  auto daysFromCivil = [](int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
  };
  const int64_t days =
      daysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) - daysFromCivil(1904, 1, 1);
  return static_cast<double>(days * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) +
         fraction;
}

std::shared_ptr<MediaInfo> ReadMediaInfo(const std::string& path) {
  FormatContext input = OpenInput(path);
  if (!input) return nullptr;
  AVFormatContext* ic = input.get();
  if (HeaderSaysEverything(ic)) {
    ic->probesize = 32;  // the smallest FFmpeg takes: one packet
    ic->max_analyze_duration = 1;
  }
  if (!FindStreamInfo(ic)) return nullptr;
  if (IsNotAMovieFormat(ic)) return nullptr;

  auto info = std::make_shared<MediaInfo>();
  info->path = path;
  info->formatName = ic->iformat ? ic->iformat->name : "";
  info->isStillPicture = IsStillPictureFormat(ic);
  info->isMpegProgramStream = info->formatName == "mpeg";
  info->title = Metadata(ic->metadata, "title");
  const int64_t fileStart = ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0;
  if (ic->duration != AV_NOPTS_VALUE && ic->duration > 0)
    info->duration = static_cast<double>(ic->duration) / AV_TIME_BASE;
  else if (HasNoLengthOfItsOwn(ic))
    info->duration = DurationFromLastPackets(path, fileStart);

  std::string creation = Metadata(ic->metadata, "creation_time");
  bool usable = false;
  for (unsigned i = 0; i < ic->nb_streams; ++i) {
    const AVStream* st = ic->streams[i];
    const AVCodecParameters* par = st->codecpar;
    if (creation.empty()) creation = Metadata(st->metadata, "creation_time");
    MediaStreamInfo s;
    s.index = static_cast<int32_t>(i);
    s.codecName = avcodec_get_name(par->codec_id);
    s.codecFourCC = FourCC(ic, par);
    s.bitRate = par->bit_rate;
    s.language = Metadata(st->metadata, "language");
    s.name = Metadata(st->metadata, "title");
    if (s.name.empty()) s.name = Metadata(st->metadata, "handler_name");
    // Measured in the stream's own time base, exactly as the decoder's sample table measures it.
    if (st->start_time != AV_NOPTS_VALUE)
      s.start =
          Seconds(st->start_time - av_rescale_q(fileStart, AV_TIME_BASE_Q, st->time_base), st->time_base);
    if (s.start < 0) s.start = 0;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
      s.duration = Seconds(st->duration, st->time_base);
    else
      s.duration = info->duration;

    switch (par->codec_type) {
      case AVMEDIA_TYPE_VIDEO:
        s.width = par->width;
        s.height = par->height;
        s.displayWidth = s.width;
        s.displayHeight = s.height;
        if (st->disposition & AV_DISPOSITION_ATTACHED_PIC) {
          s.kind = MediaStreamInfo::Kind::Picture;
          s.start = 0;
          s.duration = 0;
          s.frameCount = 1;
          break;
        }
        if (s.width <= 0 || s.height <= 0 || par->codec_id == AV_CODEC_ID_NONE) continue;
        s.kind = MediaStreamInfo::Kind::Video;
        s.mediaType = "vide";
        if (info->isMpegProgramStream &&
            (par->codec_id == AV_CODEC_ID_MPEG1VIDEO || par->codec_id == AV_CODEC_ID_MPEG2VIDEO))
          s.mediaType = "MPEG";  // QuickTime shows the video of a muxed MPEG file as one "MPEG" track
        else if (info->formatName == "mpegvideo" && par->codec_id == AV_CODEC_ID_MPEG1VIDEO)
          s.mediaType = "m1v ";
        s.rotation = RotationDegrees(st);
        {
          const ColourSet colours = ColoursAsRead(par);
          s.bt709 = colours.Bt709() && !colours.NeedsColourConversion();
          s.bt601 = colours.Bt601() && !colours.NeedsColourConversion();
        }
        SetDisplaySize(s, av_guess_sample_aspect_ratio(ic, const_cast<AVStream*>(st), nullptr));
        if (info->isStillPicture) {
          s.start = 0;
          s.duration = kStillPictureDuration;
          s.frameRate = 1.0 / kStillPictureDuration;
          s.frameCount = 1;
        } else {
          s.frameRate = FrameRate(st);
          s.frameCount = st->nb_frames > 0 ? st->nb_frames
                                           : static_cast<int64_t>(std::llround(s.duration * s.frameRate));
        }
        usable = true;
        break;
      case AVMEDIA_TYPE_AUDIO:
        if (par->codec_id == AV_CODEC_ID_NONE || par->sample_rate <= 0 || par->ch_layout.nb_channels <= 0)
          continue;
        s.kind = MediaStreamInfo::Kind::Sound;
        s.mediaType = "soun";
        s.sampleRate = par->sample_rate;
        s.channels = par->ch_layout.nb_channels;
        s.sampleSize = SoundSampleSize(par);
        s.frameCount = static_cast<int64_t>(std::llround(s.duration * s.sampleRate));
        usable = true;
        break;
      case AVMEDIA_TYPE_SUBTITLE:
        s.kind = MediaStreamInfo::Kind::Text;
        s.mediaType = "text";
        break;
      case AVMEDIA_TYPE_DATA:
        if (par->codec_tag == MKTAG('t', 'm', 'c', 'd')) {
          s.kind = MediaStreamInfo::Kind::TimeCode;
          s.mediaType = "tmcd";
          s.codecFourCC = "tmcd";
        } else {
          s.kind = MediaStreamInfo::Kind::Data;
        }
        break;
      default:
        s.kind = MediaStreamInfo::Kind::Data;
        break;
    }
    info->streams.push_back(std::move(s));
  }
  // A QuickTime movie may hold only text or time code (a chapter movie); anything else needs
  // picture or sound to be a movie.
  if (!usable) {
    const bool hasTrack = IsMovFamily(ic) && info->FirstStream(MediaStreamInfo::Kind::Text);
    if (!hasTrack) return nullptr;
  }
  if (info->isStillPicture) info->duration = kStillPictureDuration;
  if (info->duration <= 0)
    for (const auto& s : info->streams) info->duration = std::max(info->duration, s.start + s.duration);

  for (unsigned i = 0; i < ic->nb_chapters; ++i) {
    const AVChapter* chapter = ic->chapters[i];
    MediaChapter c;
    c.start = Seconds(chapter->start, chapter->time_base) - static_cast<double>(fileStart) / AV_TIME_BASE;
    c.end = Seconds(chapter->end, chapter->time_base) - static_cast<double>(fileStart) / AV_TIME_BASE;
    c.title = Metadata(chapter->metadata, "title");
    info->chapters.push_back(std::move(c));
  }

  if (!creation.empty()) {
    int64_t micros = 0;
    if (av_parse_time(&micros, creation.c_str(), 0) == 0 && micros > 0)
      info->creationTime = UnixMicrosToLocal1904Seconds(micros);
  }
  // A poster or a frame is usually asked for next: the decoder takes over this input.
  if (info->HasVideo()) ParkInput(path, std::move(input));
  return info;
}

}  // namespace platform::ffmpeg
