#pragma once
// One run of the interchange XML export (wndProject::ExportXML_fcp makes one and runs it once): the
// target file, the timing pass that places every clip in the program, the plan of every item of
// the document, the document written line by line, and its delivery.
//
// How a run goes:
//   - The document goes to an AtomicFile at the chosen path (direct delivery: a private temporary
//     file). Nothing reaches the path unless every line was written; a failure shows "Unable to
//     complete task." and leaves an older file intact. Reveal and delivery come after the file is
//     complete and closed.
//   - The timing pass is one program build into a temporary movie that walks every row whatever
//     keys are held. Every clip's EDL_start and EDL_end are set to -1 first, so a clip the build did
//     not place gets no item and no marker. When rows are checked and the build gives no movie
//     (cancelled, offline media, a movie that cannot be opened, no file), nothing is written and the
//     build's own message is the only one. The sequence lasts as long as the timing movie.
//   - After the pass the rows and clips are read once, without yielding, into the plan: every item
//     with its values, ids and links. Only then is the document written; the write yields and
//     redraws the progress at most every 10 ms and cannot be cancelled.
//   - Plan rules that keep the document sound for the receiving application: no item overlaps
//     another on its track (on every track an earlier item ends where the later begins, its out
//     point moved back, as the build plays the later clip from its start; so the picture and sound
//     items of one clip keep the same in and out), nothing ends after the sequence, an item left
//     without frames is not written, and links name only items the document holds.
//   - A title's generator lasts 3600 frames, or its whole length when that is longer: its out
//     point never passes its duration.
//   - Buffer items stand where the build laid the buffer clip: after every row whose proginpoints
//     entry is set and whose clip is no title card, lasting the buffer's length at its speed up to
//     that entry, on video track 1 and the clip-sound tracks.
//   - Extra sound tracks: a sound's span ends at the next shown sound or silence the build placed on
//     its track, else at the sequence end; a clip that does not loop (and every sound in audio-only
//     mode) is one piece of its length at its speed within the span.
//   - Every text from the project, the user or the translations is escaped by FcpXml::Escape where
//     it is written; ids and file ids compare exactly.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/FolderItem.h"

namespace platform {
class BinaryStream;
class ListBox;
}  // namespace platform
class wndProject;
class wndProgress;
class SpotClass;

class FcpXmlExport {
 public:
  FcpXmlExport(wndProject& project, platform::ListBox* list, bool includeInactive, bool saveToFile);
  ~FcpXmlExport();
  FcpXmlExport(const FcpXmlExport&) = delete;
  FcpXmlExport& operator=(const FcpXmlExport&) = delete;

  // The whole run, from the target file to the delivery.
  void Run();

  // The plan for the program times the clips and proginpoints hold now (no timing pass), with a
  // sequence of `sequenceSeconds`. Reads the project; does not yield.
  void PlanDocument(double sequenceSeconds);
  // Writes the planned document through Globals::iwrite, starting from an empty indent. `tick`, when
  // given, is called at most every 10 ms with the lines written and the lines planned.
  void WriteDocument(platform::BinaryStream& out,
                     const std::function<void(int64_t written, int64_t total)>& tick = {});

  int64_t sequenceFrames = 0;

 private:
  struct Link {
    std::string ref;
    int32_t group = -1;  // -1: no group index line
  };
  enum class ItemKind { Video, ClipSound, Extra };
  struct Item {
    ItemKind kind = ItemKind::Video;
    std::string id, name, fileId, url;
    int64_t duration = 0, in = 0, out = 0, start = 0, end = 0;
    double speed = 1.0;
    bool motion = false;
    double scale = 100.0;
    int32_t rotation = 0;
    double level = 0;
    bool pan = false;
    int32_t panValue = 0;
    int32_t channelCount = 0;
    int32_t sourceTrack = 1;
    std::vector<Link> links;
  };
  struct Generator {
    std::string id, style, textId, fontId, sizeId, styleId, alignId, colorId, text, font;
    int64_t duration = 3600, in = 0, out = 0, start = 0, end = 0;
    double size = 0, origin = 0, pause = 0;
    bool hasPause = false;
    int32_t fontStyle = 1, alignment = 2, red = 255, green = 255, blue = 255;
    std::vector<std::pair<double, int32_t>> keyframes;  // time in frames, opacity
  };
  struct Master {
    std::string id, fileId, name, duration, url;
    int64_t in = 0, out = 0;
    bool still = false;
  };
  struct Marker {
    std::string name;
    int64_t in = 0;
  };
  struct Row {
    bool checked = false;
    std::shared_ptr<SpotClass> clip;
    double progin = -1;
  };
  using SpotPtr = std::shared_ptr<SpotClass>;

  // The run's steps.
  platform::FolderItemPtr ChooseTarget();
  bool TimingPass(double& sequenceSeconds);
  void Deliver(const platform::FolderItemPtr& file);
  void SaveCopyAs(const std::string& bytes);
  void RememberFolder(const platform::FolderItemPtr& file);

  // The plan.
  void ReadRows();
  void PlanBin();
  void PlanVideo();
  void PlanClipSound();
  void PlanExtraTracks();
  void PlanMarkers();
  void FinishTracks();
  bool MakeVideoItem(const SpotPtr& clip, int32_t track, const std::string& number, double start, double end,
                     Item& item);
  bool MakeClipSoundItem(const SpotPtr& clip, int32_t track, const std::string& number, double start,
                         double end, Item& item);
  std::string FileKey(const SpotClass& clip) const;
  std::string FileId(const SpotClass& clip) const;
  int32_t ChannelCount(const SpotClass& clip) const;
  // End in program seconds of the span that a sound at `row` on `track` may fill; -1 for the
  // sequence end.
  double SpanEnd(int32_t row, int32_t track);

  // The writers.
  void WriteMaster(const Master& master);
  void WriteItem(const Item& item);
  void WriteGenerator(const Generator& generator);
  void WriteMarker(const Marker& marker);
  void Line(const std::string& text, int32_t change);
  void TickNow();

  wndProject& project_;
  platform::ListBox* list_;
  const bool includeInactive_;
  const bool saveToFile_;

  // Working values of the run.
  std::string quote = "\"";
  std::unordered_map<std::string, SpotPtr> fileIds;
  std::vector<std::string> fileOrder_;  // keys in order of registration
  double fps = 30;
  platform::FolderItemPtr target;
  SpotPtr bufferSpot;
  int32_t itemStride = 1;
  platform::FolderItemPtr timingFile;
  std::shared_ptr<class wndProgress> progress;
  int32_t lastRow = -1;

  std::vector<Row> rows_;
  bool audioOnly_ = false;
  double bufferSeconds_ = 0;
  bool bufferUsable_ = false;
  std::vector<Master> masters_;
  std::vector<Item> video_[2];
  std::vector<Generator> titles_;
  std::vector<Item> clipSound_[2];
  std::vector<Item> extra_[8];
  std::vector<Marker> markers_;

  // Writing.
  platform::BinaryStream* out_ = nullptr;
  int64_t linesWritten_ = 0;
  int64_t linesPlanned_ = 0;
  double lastTick_ = 0;
  std::function<void(int64_t, int64_t)> tick_;
};
