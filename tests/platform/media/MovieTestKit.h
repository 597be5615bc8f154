#pragma once
// Small movies for the composition-model tests, built the way the file layer builds an opened file:
// one track per stream, each one segment over the whole stream. The streams are described by a
// made-up probe result, so no file is read; segment lists are written as short text so a test
// reads like the edit it checks.
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/media/Movie.h"

namespace movietest {

using namespace platform;

// A probe result named `name` (its path), with a video stream when width > 0 and a sound stream
// when sound is set, both lasting `seconds`.
inline MediaInfoPtr FakeInfo(const std::string& name, double seconds, int32_t width, int32_t height,
                             bool sound) {
  auto info = std::make_shared<MediaInfo>();
  info->path = name;
  info->duration = seconds;
  int32_t index = 0;
  if (width > 0) {
    MediaStreamInfo v;
    v.index = index++;
    v.kind = MediaStreamInfo::Kind::Video;
    v.mediaType = "vide";
    v.codecFourCC = "jpeg";
    v.width = width;
    v.height = height;
    v.frameRate = 25;
    v.duration = seconds;
    info->streams.push_back(v);
  }
  if (sound) {
    MediaStreamInfo s;
    s.index = index++;
    s.kind = MediaStreamInfo::Kind::Sound;
    s.mediaType = "soun";
    s.codecFourCC = "twos";
    s.sampleRate = 44100;
    s.channels = 2;
    s.sampleSize = 16;
    s.duration = seconds;
    info->streams.push_back(s);
  }
  return info;
}

// A movie of a clip file: video (when width > 0) and sound tracks over the whole clip.
inline EditableMoviePtr ClipMovie(const std::string& name, double seconds, int32_t width = 640,
                                  int32_t height = 480, bool sound = true, int32_t volume = 256) {
  auto movie = EditableMovie::New();
  const MediaInfoPtr info = FakeInfo(name, seconds, width, height, sound);
  for (const auto& s : info->streams) {
    const MediaPtr media = Media::MakeFileStream(info, s.index);
    QTTrackPtr track = s.kind == MediaStreamInfo::Kind::Video
                           ? QTTrackPtr(movie->NewVideoTrack(s.width, s.height, s.frameRate))
                           : QTTrackPtr(movie->NewSoundTrack());
    if (s.kind == MediaStreamInfo::Kind::Sound) track->SetVolume(volume);
    track->AppendMedia(media, 0, seconds);
  }
  return movie;
}

// A movie of one text track holding one text over [0, seconds).
inline EditableMoviePtr TextMovie(const std::string& text, double seconds) {
  auto movie = EditableMovie::New();
  QTTrackPtr track = movie->NewTrack(TrackKind::Text, "text");
  track->AppendMedia(Media::MakeTextSamples({{0, seconds, text}}), 0, seconds);
  return movie;
}

inline PicturePtr Solid(int32_t width, int32_t height, const Color& colour) {
  PicturePtr p = NewPicture(width, height, 32);
  p->Graphics().SetForeColor(colour);
  p->Graphics().FillRect(0, 0, width, height);
  return p;
}

inline std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", std::round(v * 1000) / 1000);
  return buf;
}

// A media's short name: the file name of a file stream, "pic" for pictures, "text", "fx", "sil".
inline std::string MediaName(const Media& m) {
  switch (m.GetKind()) {
    case Media::Kind::FileStream:
      return m.Info()->path;
    case Media::Kind::Pictures:
      return "pic";
    case Media::Kind::TextSamples:
      return "text";
    case Media::Kind::Effect:
      return "fx";
    case Media::Kind::Silence:
      return "sil";
  }
  return "?";
}

// The edit list as text: "A0-10" for media A from 0 to 10 s at its own rate, "A0-10@5" when that
// media span takes 5 s of track, "_4" for 4 s of empty track; entries separated by spaces.
inline std::string Edits(const QTTrack& track) {
  std::string out;
  for (const auto& s : track.Segments()) {
    if (!out.empty()) out += ' ';
    const double seconds = static_cast<double>(s.duration) / track.TimeScale();
    if (s.IsEmpty()) {
      out += "_" + Num(seconds);
      continue;
    }
    out += MediaName(*s.media) + Num(s.mediaStart) + "-" + Num(s.mediaStart + s.mediaDuration);
    if (std::fabs(seconds - s.mediaDuration) > 1e-6) out += "@" + Num(seconds);
  }
  return out;
}

inline std::string Edits(const QTTrackPtr& track) {
  return track ? Edits(*track) : "(nil)";
}

}  // namespace movietest
