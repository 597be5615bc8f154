#pragma once
// One clip of a project: a movie, still picture, sound file, silence or title card. A plain record
// that the project window keeps in its `spots` dictionary under `ID`; undo events, the clip
// clipboard and editors hold copies made by clone(). Adding a field: give it its default here,
// decide whether clone() copies it (stored fields do; values other parts compute do not) and
// whether the project file carries it.
#include <cstdint>
#include <memory>
#include <string>

#include "model/TitleSettingsClass.h"
#include "platform/core/Object.h"

namespace platform {
class FolderItem;
class Picture;
}  // namespace platform

class SpotClass;
using SpotClassPtr = std::shared_ptr<SpotClass>;

class SpotClass : public platform::Object {
 public:
  // Media kinds (mediatype).
  static constexpr int32_t kMovie = 0;
  static constexpr int32_t kPicture = 1;
  static constexpr int32_t kSound = 2;
  static constexpr int32_t kSilence = 3;
  static constexpr int32_t kTitle = 4;

  std::string path;  // save info of the media file; empty for silence and title cards
  double intime = 0;
  double length = 999999999.0;
  std::string agency;
  std::string chapmarker;
  std::string jobnum;
  std::string spottitle;
  std::string ID = "-1";
  std::string client;
  std::string comments;
  std::string filename;
  double posterposition = -1.0;                  // -1: none chosen
  std::shared_ptr<platform::Picture> posterpic;  // may be shared with clones
  std::string keywords;
  bool useasbufer = false;
  int32_t usecount = 0;  // computed: rows of the reel list that carry this clip
  int32_t volume = 256;
  bool hideinmenus = false;
  bool offline = false;  // computed: the media file was not found
  bool show = true;
  int32_t height = 0;
  int32_t width = 0;
  bool loops = false;
  int32_t mediatype = kMovie;
  int64_t filesize = 0;  // bytes
  std::string moviespecs;
  int32_t tracknum = 0;  // extra sound track 0..3
  int32_t rotation = 0;  // quarter turns clockwise 0..3
  std::string scaledpicturefile;
  int32_t editmode = 0;  // 0 normal, 1 video over
  double ddate = 0;      // seconds since 1904, local time
  double speed = 1.0;
  std::string dupetag;
  int32_t superfield = 0;
  TitleSettingsClassPtr titles;  // title cards only; owned
  int32_t EditModeIndication = 0;
  int32_t filesizeframes = 0;
  double EDL_start = -1.0;
  double fps = 0;
  double totallength = 0;
  double EDL_end = -1.0;
  int32_t EDL_clipindex = 0;

  // Sound or silence.
  bool IsAudio() const;
  // The media file `path` names; nullptr when it does not resolve to an existing item.
  std::shared_ptr<platform::FolderItem> mediafile() const;
  // ddate for display: the first three characters of the long date, a blank, the short date.
  std::string sdate() const;
  // Sets ddate from a date text; a text that does not parse leaves ddate at the present moment.
  void Setsdate(const std::string& value);
  // A copy that keeps ID and every stored field (totallength too), shares posterpic, holds its own
  // clone of titles and leaves the fields others work out (usecount, dupetag, superfield,
  // EditModeIndication, filesizeframes, EDL_start, fps, EDL_end, EDL_clipindex) at their defaults.
  SpotClassPtr clone() const;
};
