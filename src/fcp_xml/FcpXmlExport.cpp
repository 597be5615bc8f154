/*
 * Exports the project's clip list as an xmeml sequence document, either to a file the user picks
 * or to another application by Apple event. Run drives it: a trial build of the program gives the
 * clips their places in time, the plan methods turn rows into plain items counted in frames, and
 * the writers print those items without looking at the clips again. The order matters, since
 * planning reads the EDL_start, EDL_end and proginpoints values the build leaves behind. Item ids,
 * file ids and links are separate strings that must agree between the methods. FinishTracks comes
 * last in the plan, because it trims overlaps and removes links to items that were dropped.
 */
#include "fcp_xml/FcpXmlExport.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "assembly/ReelMovieBuild.h"
#include "fcp_xml/FcpXmlText.h"
#include "fcp_xml/Globals_XmlLines.h"
#include "model/FileTypes.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/AppleEvent.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/BinaryStream.h"
#include "platform/core/Clock.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/core/URLComponent.h"
#include "platform/media/Movie.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Window.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"
#include "services/wndProgress.h"

using FcpXml::Escape;
using FcpXml::Frames;
using FcpXml::Number;
using FcpXml::TextUse;

namespace {

// RememberFolder saves the chosen folder under this preference number.
constexpr int32_t kExportFolderPref = 34;
constexpr double kTickMicroseconds = 10000;  // progress and yields at most every 10 ms
// The item ids do not follow this constant: they carry SeqM1 as fixed text in MakeVideoItem,
// MakeClipSoundItem and PlanClipSound's partner links.
constexpr int32_t kSeqNum = 1;               // every document's sequence is number 1

// Case does not matter, so "Reel.XML" counts as having the ending and gets no second one. The cast
// to unsigned char is needed because tolower is undefined for negative values, which the bytes of
// a non-ASCII name can be where char is signed.
bool EndsWithXml(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".xml";
}

// Writes through an AtomicFile, so the target is replaced only by the Commit at the end, whose
// result is the answer. A stream that cannot be had gives false before anything is written.
bool WriteBytes(const platform::FolderItemPtr& file, const std::string& bytes) {
  platform::AtomicFile save(*file);
  platform::BinaryStreamPtr stream = save.Stream();
  if (!stream) return false;
  stream->Write(bytes);
  return save.Commit();
}

// Reads the whole file into memory as raw bytes. A null file or one that cannot be opened gives an
// empty string.
std::string ReadBytes(const platform::FolderItemPtr& file) {
  platform::BinaryStreamPtr in = file ? file->OpenAsBinaryFile(false) : nullptr;
  if (!in) return {};
  return in->Read(in->Length());
}

}  // namespace

// The project is held by reference and the list by plain pointer, so both must outlive the export.
// A null list is allowed and is treated as a list without rows.
FcpXmlExport::FcpXmlExport(wndProject& project, platform::ListBox* list, bool includeInactive,
                           bool saveToFile)
    : project_(project), list_(list), includeInactive_(includeInactive), saveToFile_(saveToFile) {}

// Cleans up after a run that was left early. A run that goes its full way has already set both
// members to nullptr, so nothing is closed or deleted twice here.
FcpXmlExport::~FcpXmlExport() {
  if (progress) progress->progclose();
  if (timingFile && timingFile->Exists()) timingFile->Delete();
}

// ---- The run ------------------------------------------------------------------------------------

void FcpXmlExport::Run() {
  fps = static_cast<double>(Globals::defaultFPS);
  target = ChooseTarget();
  if (!target) {
    platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK());
    return;
  }
  // The document is opened before the trial build, so an unwritable target is reported at once and
  // not after the long work.
  platform::AtomicFile document(*target);
  if (!document.Open()) {
    platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK());
    return;
  }

  double sequenceSeconds = 0;
  // A failed pass leaves nothing to plan from: the clips may have no positions. The opened
  // document is discarded, so no partial file takes the target's place.
  if (!TimingPass(sequenceSeconds)) {
    document.Discard();
    return;
  }
  // Must come before PlanDocument, because ReadRows copies the flag from the project and the copy
  // decides whether pictures are planned and whether extra sounds loop.
  project_.GetLibTotalTime();  // refreshes AudioOnlyMode
  PlanDocument(sequenceSeconds);

  progress = platform::NewWindow<class wndProgress>();
  const int32_t rowCount = list_ ? list_->ListCount() : 0;
  // The bar has five steps a row, and the callback below maps the share of lines written onto
  // them: with 10 rows the maximum is 50, and half the lines give 25.
  progress->progInit(Language::LNG_EXPORT(), rowCount * 5, false);
  bool written = false;
  if (platform::BinaryStreamPtr out = document.Stream()) {
    WriteDocument(*out, [&](int64_t done, int64_t total) {
      const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
      progress->progSetVal(static_cast<int32_t>(share * rowCount * 5));
      // Yielding lets the bar repaint and lets other events run in the middle of the writing. The
      // items were planned beforehand, so a change to the list at this moment does not reach them.
      platform::YieldToEventLoop();
    });
    // Commit has to follow the last line written. Without a stream this is never reached, and
    // written stays false for the failure branch below.
    written = document.Commit();
  }
  progress->progclose();
  // Cleared so that the destructor does not close the progress display a second time.
  progress = nullptr;
  if (!written) {
    document.Discard();
    platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK());
    return;
  }
  Deliver(target);
}

// Gives the file the document is built in: the user's choice, or a temporary one that Deliver
// reads back and deletes. The result is nullptr when no file could be had.
platform::FolderItemPtr FcpXmlExport::ChooseTarget() {
  platform::FolderItemPtr file;
  if (saveToFile_) {
    platform::SaveAsDialog dialog;
    dialog.SetFilter(FileTypes::Text(FileTypes::pXML));
    dialog.SetInitialDirectory(project_.ExportFolder());
    dialog.SetSuggestedFileName(project_.ProjName + ".xml");
    file = dialog.ShowModalWithin(project_);
  } else {
    // A private, uniquely named temporary file; the document gets the ".xml" ending too.
    platform::FolderItemPtr temporary = platform::GetTemporaryFolderItem();
    if (temporary) {
      file = platform::GetFolderItem(temporary->AbsolutePath() + ".xml");
      // Just the unique path of the temporary item is used, so an item already created on disk
      // under the name without the ending is removed.
      if (temporary->Exists()) temporary->Delete();
    }
  }
  if (!file) return nullptr;
  file->SetExtensionVisible(true);
  // A name typed without the ending gets it: "Reel" becomes "Reel.xml" in the same folder. Without
  // a parent folder the result is nullptr, which Run reports.
  if (!EndsWithXml(file->Name())) {
    platform::FolderItemPtr parent = file->Parent();
    file = parent ? parent->Child(file->Name() + ".xml") : nullptr;
  }
  return file;
}

// Builds the program once into a temporary file, to learn where each clip lands and how long the
// whole is; the movie itself is thrown away. It returns false when another build of the project is
// running or the build gives no movie. With no row checked it returns true and 0 seconds, and
// every item is later left out.
bool FcpXmlExport::TimingPass(double& sequenceSeconds) {
  bool anyChecked = false;
  const int32_t count = list_ ? list_->ListCount() : 0;
  for (int32_t row = 0; row < count; ++row) {
    if (list_->CellCheck(row, 0)) anyChecked = true;
    // Positions of an earlier build would otherwise pass for new ones. The value -1 means not
    // placed, and the plan methods test for it, so unchecked rows are reset as well.
    if (SpotPtr clip = project_.lb2spot(list_, row)) clip->EDL_start = clip->EDL_end = -1;
  }
  // The buffer clip is fetched from the project and reset on its own, whether or not it has a row
  // in this list.
  if (SpotPtr buffer = project_.GetBufferMovieSpot()) buffer->EDL_start = buffer->EDL_end = -1;
  sequenceSeconds = 0;
  if (!anyChecked) return true;

  // Kept in a member and not in a local, so that the destructor can delete the file if the build
  // is left early.
  timingFile = platform::GetTemporaryFolderItem();
  std::shared_ptr<platform::EditableMovie> movie;
  {
    // The same guard as the project's own builds: one build of a project at a time.
    platform::BusyGuard guard(project_,
                              "MakeReelMovie:" + std::to_string(reinterpret_cast<uintptr_t>(&project_)));
    // The guard is false while another build of this project holds the same key. The braces around
    // the build release it before the clean-up below.
    if (!guard) {
      platform::Beep();
      return false;
    }
    ReelMovieBuild build(project_, false, timingFile, false, false, 0);
    build.WalkEveryRow();
    movie = build.Run();
  }
  // Seconds; PlanDocument turns them into the frame count that limits every track.
  if (movie) sequenceSeconds = movie->Duration();
  // Noted before the movie is released, and the movie is released before the file handed to the
  // build is deleted.
  const bool built = movie != nullptr;
  movie = nullptr;
  if (timingFile && timingFile->Exists()) timingFile->Delete();
  timingFile = nullptr;
  return built;
}

// Ends the run in one of two ways. A saved file is remembered and shown to the user; a temporary
// one is sent as the data of an Apple event, and if the sending fails the user can still save the
// text.
void FcpXmlExport::Deliver(const platform::FolderItemPtr& file) {
  if (saveToFile_) {
    RememberFolder(file);
    Globals::RevealInFinder(file, false);
    return;
  }
  // Read before the temporary file is deleted, since SaveCopyAs needs the same bytes when the
  // event cannot be sent.
  const std::string bytes = ReadBytes(file);
  platform::AppleEventPtr deliver = platform::NewAppleEvent("KeyG", "iXML", "KeyG");
  deliver->StringParam("xmlD", bytes);
  const bool sent = deliver->Send();
  file->Delete();
  if (sent) {
    // The standard activate event, which brings the receiving application to the front once it has
    // the document.
    platform::NewAppleEvent("misc", "actv", "KeyG")->Send();
    return;
  }
  platform::MessageDialog offer;
  offer.SetIcon(platform::MessageDialog::GraphicCaution);
  offer.SetMessage(Language::LNG_UNABLETOCOMPLETETASK());
  offer.ActionButton().SetCaption(Language::LNG_SAVEASXML());
  offer.CancelButton().SetCaption(Language::LNG_CANCEL());
  offer.CancelButton().SetVisible(true);
  // The dialog returns the button that was pressed, so the answer is compared by address. With any
  // other answer the document is gone, as its file was deleted above.
  if (offer.ShowModalWithin(project_) == &offer.ActionButton()) SaveCopyAs(bytes);
}

// Writes the bytes kept in memory to a file of the user's choice, with the same name ending rule
// as ChooseTarget.
void FcpXmlExport::SaveCopyAs(const std::string& bytes) {
  platform::SaveAsDialog dialog;
  dialog.SetFilter(FileTypes::Text(FileTypes::pXML));
  dialog.SetInitialDirectory(project_.ExportFolder());
  dialog.SetSuggestedFileName(project_.ProjName + ".xml");
  platform::FolderItemPtr file = dialog.ShowModalWithin(project_);
  if (file && !EndsWithXml(file->Name())) {
    platform::FolderItemPtr parent = file->Parent();
    file = parent ? parent->Child(file->Name() + ".xml") : nullptr;
  }
  if (!file || !WriteBytes(file, bytes)) {
    platform::MsgBox(Language::LNG_UNABLETOCOMPLETETASK());
    return;
  }
  RememberFolder(file);
  Globals::RevealInFinder(file, false);
}

// Stores the folder in the project and in the application's preferences. A file without a parent
// folder leaves both as they were.
void FcpXmlExport::RememberFolder(const platform::FolderItemPtr& file) {
  platform::FolderItemPtr parent = file->Parent();
  if (!parent) return;
  project_.ExportFolderSaveInfo = parent->GetSaveInfo();
  Prefs::SaveAppPref(kExportFolderPref, project_.ExportFolderSaveInfo);
}

// ---- The plan -----------------------------------------------------------------------------------

void FcpXmlExport::PlanDocument(double sequenceSeconds) {
  // The order of the steps is fixed: ReadRows fills the rows that the others walk, PlanBin fills
  // the table behind FileId before any item asks for an id, and FinishTracks needs all tracks and
  // sequenceFrames.
  fps = static_cast<double>(Globals::defaultFPS);
  sequenceFrames = std::max<int64_t>(0, FcpXml::Whole(sequenceSeconds * fps));
  ReadRows();
  PlanBin();
  // Without pictures the sound items still name their picture partner as a link; FinishTracks then
  // removes those links.
  if (!audioOnly_) PlanVideo();
  PlanClipSound();
  PlanExtraTracks();
  PlanMarkers();
  FinishTracks();
}

// Takes a copy of the list's state for the plan. An empty or null list gives lastRow -1, so loops
// from 0 to lastRow do not run.
void FcpXmlExport::ReadRows() {
  rows_.clear();
  lastRow = list_ ? list_->ListCount() - 1 : -1;
  for (int32_t row = 0; row <= lastRow; ++row) {
    Row entry;
    entry.checked = list_->CellCheck(row, 0);
    entry.clip = project_.lb2spot(list_, row);
    // The project's table can be shorter than the list; a row past its end keeps the value that
    // Row starts with.
    if (static_cast<size_t>(row) < project_.proginpoints.size())
      entry.progin = project_.proginpoints[static_cast<size_t>(row)];
    rows_.push_back(entry);
  }
  audioOnly_ = project_.AudioOnlyMode;
  bufferSpot = project_.GetBufferMovieSpot();
  // Keeps item numbers apart when each row may bring a buffer item too. With a buffer, row 3 uses
  // 7 for its clip and 8 for the buffer; without one, row 3 uses 4.
  itemStride = bufferSpot ? 2 : 1;
  bufferUsable_ = false;
  bufferSeconds_ = 0;
  if (bufferSpot) {
    platform::FolderItemPtr file = bufferSpot->mediafile();
    // A buffer clip whose file is gone still leaves the stride at 2, but no buffer items are made.
    bufferUsable_ = file && file->Exists();
    // The time the buffer takes in the program, not in its media: 4 seconds at speed 2 fill 2
    // seconds.
    bufferSeconds_ = bufferSpot->length / FcpXml::SaneSpeed(bufferSpot->speed);
    // With 0 seconds a buffer item would start and end on the same frame, and FinishTracks drops
    // such items.
    if (!std::isfinite(bufferSeconds_)) bufferSeconds_ = 0;
  }
}

// Two rows are the same file entry when both title and path agree. The same media under another
// title gets an entry of its own.
std::string FcpXmlExport::FileKey(const SpotClass& clip) const {
  return clip.spottitle + platform::EncodeURLComponent(clip.path);
}

// Clips that share a key all take the id of the first clip PlanBin met, which is also the id
// written in the master clip. A clip that PlanBin left out, such as an inactive one, falls back on
// its own ID.
std::string FcpXmlExport::FileId(const SpotClass& clip) const {
  auto found = fileIds.find(FileKey(clip));
  return (found != fileIds.end() && found->second ? found->second->ID : clip.ID) + "_f";
}

// The count is read from the descriptive text in moviespecs, using the words Language supplies.
// Mono is tested first, and a text with neither word gives 0, which MakeClipSoundItem takes as no
// sound.
int32_t FcpXmlExport::ChannelCount(const SpotClass& clip) const {
  if (platform::Contains(clip.moviespecs, Language::LNG_MONO())) return 1;
  if (platform::Contains(clip.moviespecs, Language::LNG_STEREO())) return 2;
  return 0;
}

// Plans the master clips that stand before the sequence, one for each distinct key. Checked or not
// makes no difference here: what counts is the clip's show flag, or includeInactive_ in its place,
// and the media type.
void FcpXmlExport::PlanBin() {
  fileIds.clear();
  fileOrder_.clear();
  masters_.clear();
  for (const Row& row : rows_) {
    const SpotPtr& clip = row.clip;
    if (!clip || (!clip->show && !includeInactive_)) continue;
    if (clip->mediatype != SpotClass::kMovie && clip->mediatype != SpotClass::kPicture &&
        clip->mediatype != SpotClass::kSound)
      continue;
    const std::string key = FileKey(*clip);
    // Insertion succeeds just for the first clip with a key, so duplicates add nothing, and
    // fileOrder_ keeps the order of the list for the document.
    if (fileIds.emplace(key, clip).second) fileOrder_.push_back(key);
  }
  for (const std::string& key : fileOrder_) {
    const SpotPtr& clip = fileIds[key];
    platform::FolderItemPtr media = clip->mediafile();
    if (!media) continue;
    Master master;
    master.id = clip->ID + "_m";
    master.fileId = clip->ID + "_f";
    master.name = FcpXml::FixupTitle(clip->spottitle);
    master.duration = FcpXml::RoundedText(clip->totallength * fps);
    // Master times are media times and ignore the speed: intime 2 and length 3 at 30 frames a
    // second give in 60 and out 150. The out frame is the one after the last.
    master.in = Frames(clip->intime * fps);
    master.out = Frames((clip->intime + clip->length) * fps);
    master.still = clip->mediatype == SpotClass::kPicture;
    master.url = media->URLPath();
    masters_.push_back(std::move(master));
  }
}

// Fills one picture item, for a row's own clip or for the buffer clip, and returns false when the
// clip has no media file. The caller gives start and end in program seconds; the clip gives the
// media range.
bool FcpXmlExport::MakeVideoItem(const SpotPtr& clip, int32_t track, const std::string& number, double start,
                                 double end, Item& item) {
  platform::FolderItemPtr media = clip->mediafile();
  if (!media) return false;
  const double speed = FcpXml::SaneSpeed(clip->speed);
  item = Item();
  item.kind = ItemKind::Video;
  item.id = "SeqM1ClipV" + platform::Str(track) + "_" + number;
  item.name = FcpXml::FixupTitle(clip->spottitle);
  item.duration = Frames(clip->totallength * fps);
  // In and out are counted in frames after the speed change, so that out minus in matches the time
  // on the track. With intime 4, length 6 and speed 2 at 30 frames a second, in is 60, out is 150
  // and the item plays 90 frames.
  item.in = Frames(clip->intime * fps / speed);
  item.out = Frames((clip->intime + clip->length) * fps / speed);
  item.start = Frames(start * fps);
  item.end = Frames(end * fps);
  item.fileId = FileId(*clip);
  item.url = media->URLPath();
  item.speed = speed;
  if (clip->mediatype == SpotClass::kPicture) {
    item.motion = true;
    // A percentage that fits the picture to the output height: 960 lines in a 480 line program
    // give 50. A height of 0 or less gives 100 and avoids the division.
    item.scale = clip->height > 0 ? static_cast<double>(project_.outheight) / clip->height * 100.0 : 100.0;
    // The clip counts quarter turns, the document wants degrees: 3 becomes 270.
    item.rotation = clip->rotation * 90;
  }
  item.links.push_back({item.id});
  // Only track 1 has sound partners, since PlanClipSound takes clips with editmode 0 and the
  // buffer. The partners share the number, as in V1_7, A1_7 and A2_7. A link to a sound that is
  // never planned, such as a still's, is removed in FinishTracks.
  if (track == 1) {
    if (!platform::Contains(clip->moviespecs, Language::LNG_NOAUDIO()))
      item.links.push_back({"SeqM1ClipA1_" + number});
    if (platform::Contains(clip->moviespecs, Language::LNG_STEREO()))
      item.links.push_back({"SeqM1ClipA2_" + number});
  }
  return true;
}

void FcpXmlExport::PlanVideo() {
  // One pass for each picture track: the first takes clips with editmode 0, the second those with
  // editmode 1, the third the titles. Within a pass the items follow the order of the rows, which
  // decides in FinishTracks who gives way.
  for (int32_t track = 1; track <= 3; ++track) {
    for (int32_t row = 0; row <= lastRow; ++row) {
      const Row& entry = rows_[static_cast<size_t>(row)];
      if (!entry.checked || !entry.clip) continue;
      const SpotPtr& clip = entry.clip;
      // A checked row may still have no place in the program, because the build did not lay it.
      const bool placed = clip->EDL_start != -1;
      const std::string number = platform::Str(itemStride * row + 1);
      // The clip that serves as buffer gets no item from its own row; it appears in front of other
      // clips further down.
      if (!clip->useasbufer && placed) {
        const bool picture = clip->mediatype == SpotClass::kMovie || clip->mediatype == SpotClass::kPicture;
        if (picture && track <= 2 && clip->editmode == track - 1) {
          Item item;
          if (MakeVideoItem(clip, track, number, clip->EDL_start, clip->EDL_end, item))
            video_[track - 1].push_back(std::move(item));
        }
        if (track == 3 && clip->mediatype == SpotClass::kTitle && clip->titles) {
          const TitleSettingsClass& t = *clip->titles;
          Generator g;
          g.style = t.getFCPStyleName();
          // The row number makes the id unique among titles of the same style.
          g.id = g.style + platform::Str(row);
          g.out = Frames(t.geteffectiveduration() * fps);
          // The generator's media run 3600 frames, or the whole title when it is longer, so that
          // in (always 0) <= out <= duration holds; settling the track only moves out back.
          g.duration = std::max<int64_t>(3600, g.out);
          g.start = Frames(clip->EDL_start * fps);
          g.end = Frames(clip->EDL_end * fps);
          g.textId = t.getTextParameterId();
          g.fontId = t.getFontParameterId();
          g.sizeId = t.getFontSizeParameterId();
          g.styleId = t.getFontStyleParameterId();
          g.alignId = t.getAlignParameterID();
          g.colorId = t.getFontColorParameterId();
          g.text = t.text;
          g.font = t.font;
          g.size = t.fontpointsize(project_.outheight) * 1.25;
          // Makes an index from 1 to 4 that matches the value list in WriteGenerator: 1 plain, 2
          // bold, 3 italic, 4 both.
          g.fontStyle = 1 + (t.italic ? 2 : 0) + (t.bold ? 1 : 0);
          g.alignment = t.alignment;
          g.red = t.fcolor.Red;
          g.green = t.fcolor.Green;
          g.blue = t.fcolor.Blue;
          g.origin = t.EDL_fcpOriginValue;
          const double freeze = t.endfreeze();
          if (freeze > 0) {
            g.hasPause = true;
            // The freeze as a percentage of title plus freeze: 3 seconds of title and 1 of freeze
            // give 25. The test above also keeps the division away from a sum of 0 when there is
            // no freeze.
            g.pause = freeze / (t.titlelen + freeze) * 100;
          }
          const double lead = t.leadin * fps;
          const double textEnd = ((t.leadin + t.titlelen) + freeze) * fps;
          // The lead and text end are scaled from seconds, while the fades are added as frame
          // counts. At 30 frames a second, a leadin of 1 and a fadein of 15 give opacity 0 at
          // frames 0 and 30 and 100 at frame 45.
          if (t.fadein > 0) {
            g.keyframes.push_back({0, 0});
            g.keyframes.push_back({lead, 0});
            g.keyframes.push_back({lead + t.fadein, 100});
          }
          if (t.fadeout > 0) {
            g.keyframes.push_back({textEnd - t.fadeout, 100});
            g.keyframes.push_back({textEnd, 0});
          }
          titles_.push_back(std::move(g));
        }
      }
      // The buffer clip follows wherever the build laid it.
      if (track == 1 && bufferUsable_ && !clip->useasbufer && clip->mediatype != SpotClass::kTitle &&
          entry.progin != -1) {
        // The buffer ends at the row's program point and reaches back from there: with a point at
        // 12 seconds and a buffer of 2, it lies from 10 to 12.
        Item item;
        const std::string bufferNumber = platform::Str(itemStride * row + 2);
        if (MakeVideoItem(bufferSpot, 1, bufferNumber, entry.progin - bufferSeconds_, entry.progin, item)) {
          video_[0].push_back(std::move(item));
          // One buffer clip serves many rows, so its own fields hold the last place planned. The
          // items have their own start and end and do not depend on it.
          bufferSpot->EDL_start = entry.progin - bufferSeconds_;
          bufferSpot->EDL_end = entry.progin;
        }
      }
    }
  }
}

// Makes the sound half of a movie clip for one channel. Track 1 takes mono clips and the left side
// of stereo ones, track 2 just the right side of stereo ones; anything else returns false and
// leaves no item.
bool FcpXmlExport::MakeClipSoundItem(const SpotPtr& clip, int32_t track, const std::string& number,
                                     double start, double end, Item& item) {
  if (clip->mediatype != SpotClass::kMovie) return false;
  const int32_t channels = ChannelCount(*clip);
  if (!((track == 1 && channels > 0) || (track == 2 && channels == 2))) return false;
  platform::FolderItemPtr media = clip->mediafile();
  if (!media) return false;
  const double speed = FcpXml::SaneSpeed(clip->speed);
  item = Item();
  item.kind = ItemKind::ClipSound;
  item.id = "SeqM1ClipA" + platform::Str(track) + "_" + number;
  item.name = FcpXml::FixupTitle(clip->spottitle);
  item.duration = Frames(clip->totallength * fps / speed);
  // In and out use the same formula as MakeVideoItem, so that picture and sound of one clip cover
  // the same frames.
  item.in = Frames(clip->intime * fps / speed);
  item.out = Frames((clip->intime + clip->length) * fps / speed);
  item.start = Frames(start * fps);
  item.end = Frames(end * fps);
  item.fileId = FileId(*clip);
  item.url = media->URLPath();
  item.speed = speed;
  // The clip's volume is a percentage of the project's live track factor: volume 50 gives half of
  // LiveTrackMixerVol.
  item.level = (clip->volume / 100.0) * project_.LiveTrackMixerVol;
  item.pan = channels == 2;
  // Full left for the first track and full right for the second. It is written just for stereo
  // clips, as pan is false for mono.
  item.panValue = track == 1 ? -1 : 1;
  item.sourceTrack = track;
  // All items of a clip carry the same set of links, the item itself included. The numbers must be
  // formed as in PlanVideo, or the links find no partner.
  item.links.push_back({"SeqM1ClipV1_" + number});
  item.links.push_back({"SeqM1ClipA1_" + number});
  if (channels == 2) item.links.push_back({"SeqM1ClipA2_" + number});
  return true;
}

// Repeats the conditions and the numbering of PlanVideo's first track, once for each sound
// channel. A change to either there has to be made here too.
void FcpXmlExport::PlanClipSound() {
  for (int32_t track = 1; track <= 2; ++track) {
    for (int32_t row = 0; row <= lastRow; ++row) {
      const Row& entry = rows_[static_cast<size_t>(row)];
      if (!entry.checked || !entry.clip) continue;
      const SpotPtr& clip = entry.clip;
      if (!clip->useasbufer && clip->editmode == 0 && clip->EDL_start != -1) {
        Item item;
        if (MakeClipSoundItem(clip, track, platform::Str(itemStride * row + 1), clip->EDL_start,
                              clip->EDL_end, item))
          clipSound_[track - 1].push_back(std::move(item));
      }
      if (bufferUsable_ && !clip->useasbufer && clip->mediatype != SpotClass::kTitle && entry.progin != -1) {
        Item item;
        if (MakeClipSoundItem(bufferSpot, track, platform::Str(itemStride * row + 2),
                              entry.progin - bufferSeconds_, entry.progin, item))
          clipSound_[track - 1].push_back(std::move(item));
      }
    }
  }
}

// An extra sound plays until the next one on its track begins. This looks through the later rows
// for a shown audio clip of that track with a place in the program, and gives its start in
// seconds, or -1 when none follows.
double FcpXmlExport::SpanEnd(int32_t row, int32_t track) {
  for (int32_t i = row + 1; i <= lastRow; ++i) {
    const SpotPtr& c = rows_[static_cast<size_t>(i)].clip;
    if (c && c->show && c->IsAudio() && c->tracknum == track && c->EDL_start != -1) return c->EDL_start;
  }
  return -1;
}

// Plans the four extra sound tracks as two channels each. A sound that loops is laid out as a run
// of separate items, one for each repeat.
void FcpXmlExport::PlanExtraTracks() {
  const auto& names = Globals::TrackNames;
  for (int32_t extraTrack = 0; extraTrack < 4; ++extraTrack) {
    const std::string trackName = static_cast<size_t>(extraTrack) < names.size()
                                      ? names[static_cast<size_t>(extraTrack)]
                                      : std::string();
    // A track without a stored volume counts as 0, so its items are written with level 0.
    const int32_t volume = static_cast<size_t>(extraTrack) < project_.TrackVolume.size()
                               ? project_.TrackVolume[static_cast<size_t>(extraTrack)]
                               : 0;
    for (int32_t channel = 1; channel <= 2; ++channel) {
      // Both channels of a track lie side by side: track 0 uses slots 0 and 1, track 2 uses slots
      // 4 and 5.
      std::vector<Item>& items = extra_[extraTrack * 2 + channel - 1];
      for (int32_t row = 0; row <= lastRow; ++row) {
        const Row& entry = rows_[static_cast<size_t>(row)];
        const SpotPtr& clip = entry.clip;
        if (!entry.checked || !clip || clip->mediatype != SpotClass::kSound || clip->tracknum != extraTrack)
          continue;
        if (clip->EDL_start == -1) continue;
        const bool stereo = platform::Contains(clip->moviespecs, Language::LNG_STEREO());
        // The first channel is planned unless the clip is marked as having no audio, the second
        // just for stereo clips.
        if (channel == 1 && platform::Contains(clip->moviespecs, Language::LNG_NOAUDIO())) continue;
        if (channel == 2 && !stereo) continue;
        platform::FolderItemPtr media = clip->mediafile();
        if (!media) continue;

        const double speed = FcpXml::SaneSpeed(clip->speed);
        // A total length of 0 is taken as unknown, and the used length stands in for it.
        const double totallength = clip->totallength == 0 ? clip->length : clip->totallength;
        const int32_t channels = ChannelCount(*clip);
        const int64_t startFrame = Frames(clip->EDL_start * fps);
        const double spanEnd = SpanEnd(row, extraTrack);
        // Without a following sound the clip may run to the end of the sequence.
        const int64_t endFrame = spanEnd == -1 ? sequenceFrames : Frames(spanEnd * fps);
        const int64_t full = Frames(clip->length * fps / speed);
        const bool loops = clip->loops && !audioOnly_;
        const int64_t inFrame = Frames(clip->intime * fps / speed);

        int64_t at = startFrame;
        for (int32_t repeat = 0;; ++repeat) {
          // Each piece is a full play or what is left of the span. With full 90, start 100 and end
          // 300, the pieces are 100 to 190, 190 to 280 and 280 to 300.
          const int64_t piece = std::min(full, endFrame - at);
          // Ends the run when the span is filled. It also stops a clip shorter than one frame,
          // which would otherwise repeat without getting any further.
          if (piece < 1) break;
          Item item;
          item.kind = ItemKind::Extra;
          // Row and repeat tell the pieces apart, while both channels of a piece share this
          // ending, so the links below can name the partner.
          const std::string tail = "_" + platform::Str(row) + "_" + platform::Str(repeat);
          item.id = trackName + "_" + platform::Str(channel) + tail;
          item.name = FcpXml::FixupTitle(clip->spottitle);
          item.duration = Frames(totallength * fps / speed);
          item.in = inFrame;
          item.out = inFrame + piece;
          item.start = at;
          item.end = at + piece;
          item.fileId = FileId(*clip);
          item.url = media->URLPath();
          item.speed = speed;
          // Two factors: the clip's volume out of 100 and the track's volume out of 512. Clip
          // volume 50 on a track at 256 gives 0.25.
          item.level = (static_cast<double>(clip->volume) / 100.0) * (static_cast<double>(volume) / 512.0);
          item.channelCount = channels;
          item.pan = channels > 0;
          // Mono stays in the centre; a stereo pair goes to full left and full right.
          item.panValue = channels == 1 ? 0 : (channel == 1 ? -1 : 1);
          item.sourceTrack = channel;
          item.links.push_back({trackName + "_1" + tail, extraTrack + 2});
          if (stereo) item.links.push_back({trackName + "_2" + tail, extraTrack + 2});
          items.push_back(std::move(item));
          at += piece;
          if (!loops) break;
        }
      }
    }
  }
}

// Chapter markers come from checked clips that were placed and have a marker text. Their time is
// the clip's start in sequence frames, as the build gave it.
void FcpXmlExport::PlanMarkers() {
  markers_.clear();
  for (const Row& entry : rows_) {
    const SpotPtr& clip = entry.clip;
    if (!entry.checked || !clip || clip->useasbufer || clip->chapmarker.empty() || clip->EDL_start == -1)
      continue;
    markers_.push_back({clip->chapmarker, Frames(clip->EDL_start * fps)});
  }
}

void FcpXmlExport::FinishTracks() {
  // Every track alike: an earlier item ends where the later begins, its out point moved back, so
  // the item that the build plays from that moment is whole and a clip's picture and sound items keep
  // the same in and out. An item left without frames goes.
  const auto settle = [&](auto& items) {
    // The lambda serves both item and generator lists. Its parameter is a reference, which has to
    // be stripped to get a vector type that can be made empty.
    std::remove_reference_t<decltype(items)> kept;
    for (auto& item : items) {
      item.start = std::max<int64_t>(item.start, 0);
      // Rounding or a late clip can pass the end of the sequence. The out point moves back by the
      // same amount: with 300 frames, an item ending at 310 with out 210 gets end 300 and out 200.
      if (item.end > sequenceFrames) {
        item.out -= item.end - sequenceFrames;
        item.end = sequenceFrames;
      }
      if (item.end <= item.start || item.out <= item.in) continue;
      // The kept items never overlap. If one ends at 100 with out 110 and the new one starts at
      // 80, it is cut to end 80 and out 90. One that loses all its frames is removed, and the loop
      // goes on to the item before it, which may reach too far as well.
      while (!kept.empty() && kept.back().end > item.start) {
        auto& before = kept.back();
        before.out -= before.end - item.start;
        before.end = item.start;
        if (before.end > before.start && before.out > before.in) break;
        kept.pop_back();
      }
      kept.push_back(std::move(item));
    }
    items = std::move(kept);
  };
  for (auto& items : video_) settle(items);
  settle(titles_);
  for (auto& items : clipSound_) settle(items);
  for (auto& items : extra_) settle(items);

  // Links name only items the document holds.
  std::unordered_set<std::string> ids;
  // The ids are gathered after settling, so dropped items do not count, and from all tracks before
  // the first pruning, since links cross from picture to sound. Titles are left out because they
  // have no links.
  const auto collect = [&](const std::vector<Item>& items) {
    for (const Item& item : items) ids.insert(item.id);
  };
  for (const auto& items : video_) collect(items);
  for (const auto& items : clipSound_) collect(items);
  for (const auto& items : extra_) collect(items);
  const auto prune = [&](std::vector<Item>& items) {
    for (Item& item : items)
      std::erase_if(item.links, [&](const Link& link) { return !ids.contains(link.ref); });
  };
  for (auto& items : video_) prune(items);
  for (auto& items : clipSound_) prune(items);
  for (auto& items : extra_) prune(items);

  // The factors are rough numbers of lines for one item of each kind. They serve the progress bar
  // alone; an error in them does not touch the document.
  linesPlanned_ = 0;
  for (const auto& items : video_) linesPlanned_ += static_cast<int64_t>(items.size()) * 30;
  for (const auto& items : clipSound_) linesPlanned_ += static_cast<int64_t>(items.size()) * 50;
  for (const auto& items : extra_) linesPlanned_ += static_cast<int64_t>(items.size()) * 50;
  linesPlanned_ += static_cast<int64_t>(titles_.size()) * 132 + static_cast<int64_t>(masters_.size()) * 13 +
                   static_cast<int64_t>(markers_.size()) * 6 + 40;
}

// ---- The writers --------------------------------------------------------------------------------

void FcpXmlExport::Line(const std::string& text, int32_t change) {
  // The writers send each line through here, which keeps the count that TickNow reports. It needs
  // out_, which is set just while WriteDocument runs.
  Globals::iwrite(*out_, text, change);
  ++linesWritten_;
}

void FcpXmlExport::TickNow() {
  if (!tick_) return;
  const double now = platform::Microseconds();
  // Called after each item, but passes on at most one call in the interval, so that repainting and
  // yielding do not slow down the writing.
  if (now - lastTick_ < kTickMicroseconds) return;
  lastTick_ = now;
  // If the estimate was too low, the total grows with the lines written, so the share never passes
  // 1.
  tick_(linesWritten_, std::max(linesPlanned_, linesWritten_));
}

void FcpXmlExport::WriteDocument(platform::BinaryStream& out,
                                 const std::function<void(int64_t written, int64_t total)>& tick) {
  // The stream and the callback are lent to the members for this call and cleared at the end, so
  // neither is used after the caller's objects are gone.
  out_ = &out;
  tick_ = tick;
  linesWritten_ = 0;
  lastTick_ = platform::Microseconds();
  const std::string& q = quote;

  // The indent is global state and may have been left at another depth by an earlier document.
  Globals::SetIndent(0);
  Line("<?xml version=" + q + "1.0" + q + " encoding=" + q + "UTF-8" + q + "?>", 0);
  Line("<!DOCTYPE xmeml>", 0);
  Line("<xmeml version=" + q + "3" + q + ">", 1);
  // The master clips come first and carry the same file ids that the sequence items refer to.
  for (const Master& master : masters_) {
    WriteMaster(master);
    TickNow();
  }

  Line("<sequence>", 0);
  Line("<name>SequenceM" + platform::Str(kSeqNum) + "</name>", 1);
  Line("<duration>" + platform::Str(sequenceFrames) + "</duration>", 0);
  Line("<rate>", 1);
  Line("<timebase>" + Number(fps) + "</timebase>", 0);
  Line("</rate>", -1);
  Line("<media>", 0);
  if (!audioOnly_) {
    Line("<video>", 1);
    // Tracks without items are written too, so the position of a track in the document does not
    // depend on the project: two for clips, then one for titles.
    for (const auto& items : video_) {
      Line("<track>", 1);
      for (const Item& item : items) {
        WriteItem(item);
        TickNow();
      }
      Line("</track>", -1);
    }
    Line("<track>", 1);
    for (const Generator& generator : titles_) {
      WriteGenerator(generator);
      TickNow();
    }
    Line("</track>", -1);
    Line("</video>", -1);
  }
  Line("<audio>", 1);
  for (const auto& items : clipSound_) {
    Line("<track>", 1);
    for (const Item& item : items) {
      WriteItem(item);
      TickNow();
    }
    Line("<enabled>TRUE</enabled>", 0);
    Line("<locked>FALSE</locked>", 0);
    Line("<outputchannelindex>1</outputchannelindex>", 0);
    Line("</track>", -1);
  }
  // Follows the slot order of PlanExtraTracks: both channels of the first track, then those of the
  // next.
  for (const auto& items : extra_) {
    Line("<track>", 1);
    for (const Item& item : items) {
      WriteItem(item);
      TickNow();
    }
    Line("</track>", -1);
  }
  Line("</audio>", -1);
  Line("</media>", -1);
  for (const Marker& marker : markers_) WriteMarker(marker);
  Line("</sequence>", -1);
  Line("</xmeml>", -1);
  // Goes around the time limit in TickNow, so that the bar reaches its end however short the
  // writing was.
  if (tick_) tick_(linesWritten_, linesWritten_);
  out_ = nullptr;
  tick_ = nullptr;
}

// The file id is written the same way as in WriteItem; PlanBin and FileId both form it from the
// first clip's ID.
void FcpXmlExport::WriteMaster(const Master& master) {
  const std::string& q = quote;
  Line("<clip id=" + q + Escape(master.id, TextUse::Attribute) + q + ">", 1);
  Line("<name>" + Escape(master.name) + "</name>", 0);
  // Already text from RoundedText, unlike the in and out frame counts.
  Line("<duration>" + master.duration + "</duration>", 0);
  Line("<in>" + platform::Str(master.in) + "</in>", 0);
  Line("<out>" + platform::Str(master.out) + "</out>", 0);
  if (master.still) Line("<stillframe>TRUE</stillframe>", 0);
  Line("<rate>", 1);
  Line("<timebase>" + platform::Str(Globals::defaultFPS) + "</timebase>", 0);
  Line("</rate>", -1);
  Line("<file id=" + q + Escape(master.fileId, TextUse::Attribute) + q + ">", 1);
  Line("<pathurl>" + master.url + "</pathurl>", 0);
  Line("</file>", -1);
  Line("</clip>", -1);
}

// Serves pictures, clip sounds and extra sounds, whose common head is followed by parts that
// depend on the kind: speed for any item, motion for stills, level and pan for sound. The links
// close the item.
void FcpXmlExport::WriteItem(const Item& item) {
  const std::string& q = quote;
  const bool audio = item.kind != ItemKind::Video;
  const std::string mediaType = audio ? "<mediatype>audio</mediatype>" : "<mediatype>video</mediatype>";
  Line("<clipitem id= " + q + Escape(item.id, TextUse::Attribute) + q + " >", 1);
  Line("<name>" + Escape(item.name) + "</name>", 0);
  Line("<duration>" + platform::Str(item.duration) + "</duration>", 0);
  Line("<in>" + platform::Str(item.in) + "</in>", 0);
  Line("<out>" + platform::Str(item.out) + "</out>", 0);
  Line("<start>" + platform::Str(item.start) + "</start>", 0);
  Line("<end>" + platform::Str(item.end) + "</end>", 0);
  Line("<file id= " + q + Escape(item.fileId, TextUse::Attribute) + q + ">", 1);
  Line("<pathurl>" + item.url + "</pathurl>", 0);
  if (item.kind == ItemKind::Extra) {
    Line("<media>", 1);
    Line("<audio>", 1);
    Line("<channelcount>" + platform::Str(item.channelCount) + "</channelcount>", 0);
    Line("</audio>", -1);
    Line("</media>", -1);
  }
  Line("</file>", -1);
  // A speed of exactly 1 needs no filter. Otherwise it is written as a percentage: speed 2 becomes
  // 200.
  if (item.speed != 1.0) {
    Line("<filter>", 1);
    Line("<effect>", 1);
    Line("<name>Time Remap</name>", 0);
    Line("<effectid>timeremap</effectid>", 0);
    Line("<effectcategory>motion</effectcategory>", 0);
    Line("<effecttype>motion</effecttype>", 0);
    Line(mediaType, 0);
    Line("<parameter>", 1);
    Line("<parameterid>speed</parameterid>", 0);
    Line("<name>speed</name>", 0);
    Line("<valuemin>-100000</valuemin>", 0);
    Line("<valuemax>100000</valuemax>", 0);
    Line("<value>" + Number(item.speed * 100.0) + "</value>", 0);
    Line("</parameter>", -1);
    Line("</effect>", -1);
    Line("</filter>", -1);
  }
  if (item.motion) {
    Line("<filter>", 1);
    Line("<effect>", 1);
    Line("<name>Basic Motion</name>", 0);
    Line("<effectid>basic</effectid>", 0);
    Line("<effectcategory>motion</effectcategory>", 0);
    Line("<effecttype>motion</effecttype>", 0);
    Line("<mediatype>video</mediatype>", 0);
    Line("<parameter>", 1);
    Line("<parameterid>scale</parameterid>", 0);
    Line("<name>Scale</name>", 0);
    Line("<valuemin>0</valuemin>", 0);
    Line("<valuemax>1000</valuemax>", 0);
    Line("<value>" + Number(item.scale) + "</value>", 0);
    Line("</parameter>", -1);
    Line("<parameter>", 1);
    Line("<parameterid>rotation</parameterid>", 0);
    Line("<name>Rotation</name>", 0);
    Line("<valuemin>-8640</valuemin>", 0);
    Line("<valuemax>8640</valuemax>", 0);
    Line("<value>" + platform::Str(item.rotation) + "</value>", 0);
    Line("</parameter>", -1);
    Line("</effect>", -1);
    Line("</filter>", -1);
  }
  if (audio) {
    Line("<filter>", 1);
    Line("<effect>", 1);
    Line("<name>Audio Levels</name>", 0);
    Line("<effectid>audiolevels</effectid>", 0);
    Line("<effectcategory>audiolevels</effectcategory>", 0);
    Line("<effecttype>audiolevels</effecttype>", 0);
    Line("<mediatype>audio</mediatype>", 0);
    Line("<parameter>", 1);
    Line("<name>Level</name>", 0);
    Line("<parameterid>level</parameterid>", 0);
    // Just the clip sounds state the range of the level; the extra tracks leave it out.
    if (item.kind == ItemKind::ClipSound) {
      Line("<valuemin>0</valuemin>", 0);
      Line("<valuemax>512</valuemax>", 0);
    }
    Line("<value>" + Number(item.level) + "</value>", 0);
    Line("</parameter>", -1);
    Line("</effect>", -1);
    Line("</filter>", -1);
    if (item.pan) {
      Line("<filter>", 1);
      Line("<effect>", 1);
      Line("<name>Audio Pan</name>", 0);
      Line("<effectid>audiopan</effectid>", 0);
      Line("<effectcategory>audiopan</effectcategory>", 0);
      Line("<effecttype>audiopan</effecttype>", 0);
      Line("<mediatype>audio</mediatype>", 0);
      Line("<parameter>", 1);
      Line("<name>Pan</name>", 0);
      Line("<parameterid>pan</parameterid>", 0);
      Line("<valuemin>-1</valuemin>", 0);
      Line("<valuemax>1</valuemax>", 0);
      Line("<value>" + platform::Str(item.panValue) + "</value>", 0);
      Line("</parameter>", -1);
      Line("</effect>", -1);
      Line("</filter>", -1);
    }
    if (item.kind == ItemKind::ClipSound) {
      // The step comes after the media type line here; the extra tracks take it on the first line.
      Line("<sourcetrack>", 0);
      Line("<mediatype>audio</mediatype>", 1);
      Line("<trackindex>" + platform::Str(item.sourceTrack) + "</trackindex>", 0);
      Line("</sourcetrack>", -1);
    } else {
      Line("<sourcetrack>", 1);
      Line("<mediatype>audio</mediatype>", 0);
      Line("<trackindex>" + platform::Str(item.sourceTrack) + "</trackindex>", 0);
      Line("</sourcetrack>", -1);
    }
  }
  for (const Link& link : item.links) {
    Line("<link>", 1);
    Line("<linkclipref>" + Escape(link.ref) + "</linkclipref>", 0);
    // The group number is written for links that have one, which PlanExtraTracks sets to the track
    // number plus 2. A negative group means none.
    if (link.group >= 0) Line("<groupindex>" + platform::Str(link.group) + "</groupindex>", 0);
    Line("</link>", -1);
  }
  Line("</clipitem>", -1);
}

// Writes a title as a text generator. The parameter ids come from the title's style, since the
// plan asked the title for them; the names and ranges are fixed here.
void FcpXmlExport::WriteGenerator(const Generator& g) {
  const std::string& q = quote;
  const std::string style = Escape(g.style);
  Line("<generatoritem id=" + q + Escape(g.id, TextUse::Attribute) + q + ">", 0);
  Line("<name>" + style + "</name>", 0);
  Line("<duration>" + platform::Str(g.duration) + "</duration>", 0);
  Line("<rate>", 1);
  Line("<ntsc>TRUE</ntsc>", 0);
  Line("<timebase>" + Number(fps) + "</timebase>", 0);
  Line("</rate>", -1);
  Line("<in>" + platform::Str(g.in) + "</in>", 0);
  Line("<out>" + platform::Str(g.out) + "</out>", 0);
  Line("<start>" + platform::Str(g.start) + "</start>", 0);
  Line("<end>" + platform::Str(g.end) + "</end>", 0);
  Line("<enabled>TRUE</enabled>", 0);
  Line("<alphatype>black</alphatype>", 0);
  Line("<effect>", 1);
  Line("<name>" + style + "</name>", 0);
  Line("<effectid>" + style + "</effectid>", 0);
  Line("<effectcategory>Text</effectcategory>", 0);
  Line("<effecttype>generator</effecttype>", 0);
  Line("<mediatype>video</mediatype>", 0);
  Line("<parameter>", 1);
  Line("<parameterid>" + g.textId + "</parameterid>", 0);
  Line("<name>Text</name>", 0);
  Line("<value>" + Escape(g.text, TextUse::TitleText) + "</value>", 0);
  Line("</parameter>", -1);
  Line("<parameter>", 1);
  Line("<parameterid>" + g.fontId + "</parameterid>", 0);
  Line("<name>Font</name>", 0);
  Line("<value>" + Escape(g.font) + "</value>", 0);
  Line("</parameter>", -1);
  Line("<parameter>", 1);
  Line("<parameterid>" + g.sizeId + "</parameterid>", 0);
  Line("<name>Size</name>", 0);
  Line("<valuemin>4</valuemin>", 0);
  Line("<valuemax>200</valuemax>", 0);
  Line("<value>" + Number(g.size) + "</value>", 0);
  Line("</parameter>", -1);
  // Numbers the entries from 1 in the order given, so the order of the names must fit the stored
  // value: a fontStyle of 3 has to meet "Italic" in third place.
  const auto entries = [&](const std::vector<std::string>& names) {
    Line("<valuelist>", 1);
    for (size_t k = 0; k < names.size(); ++k) {
      Line("<valueentry>", 1);
      Line("<name>" + names[k] + "</name>", 0);
      Line("<value>" + platform::Str(static_cast<int32_t>(k + 1)) + "</value>", 0);
      Line("</valueentry>", -1);
    }
    Line("</valuelist>", -1);
  };
  Line("<parameter>", 1);
  Line("<parameterid>" + g.styleId + "</parameterid>", 0);
  Line("<name>Style</name>", 0);
  Line("<valuemin>1</valuemin>", 0);
  Line("<valuemax>4</valuemax>", 0);
  entries({"Plain", "Bold", "Italic", "Bold/Italic"});
  Line("<value>" + platform::Str(g.fontStyle) + "</value>", 0);
  Line("</parameter>", -1);
  Line("<parameter>", 1);
  Line("<parameterid>" + g.alignId + "</parameterid>", 0);
  Line("<name>Alignment</name>", 0);
  Line("<valuemin>1</valuemin>", 0);
  Line("<valuemax>3</valuemax>", 0);
  entries({"Left", "Center", "Right"});
  Line("<value>" + platform::Str(g.alignment) + "</value>", 0);
  Line("</parameter>", -1);
  Line("<parameter>", 1);
  Line("<parameterid>" + g.colorId + "</parameterid>", 0);
  Line("<name>Color</name>", 0);
  Line("<value>", 1);
  Line("<alpha>255</alpha>", 0);
  Line("<red>" + platform::Str(g.red) + "</red>", 0);
  Line("<green>" + platform::Str(g.green) + "</green>", 0);
  Line("<blue>" + platform::Str(g.blue) + "</blue>", 0);
  Line("</value>", -1);
  Line("</parameter>", -1);
  Line("<parameter>", 1);
  Line("<parameterid>origin</parameterid>", 0);
  Line("<name>Origin</name>", 0);
  Line("<value>", 1);
  Line("<horiz>0</horiz>", 0);
  Line("<vert>" + Number(g.origin) + "</vert>", 0);
  Line("</value>", -1);
  Line("</parameter>", -1);
  // Present just for titles with a freeze at the end; the value is the percentage worked out in
  // PlanVideo.
  if (g.hasPause) {
    Line("<parameter>", 1);
    Line("<parameterid>pause</parameterid>", 0);
    Line("<name>Pause</name>", 0);
    Line("<valuemin>0</valuemin>", 0);
    Line("<valuemax>100</valuemax>", 0);
    Line("<value>" + Number(g.pause) + "</value>", 0);
    Line("</parameter>", -1);
  }
  Line("</effect>", -1);
  Line("<filter>", 1);
  Line("<effect>", 1);
  Line("<name>Opacity</name>", 0);
  Line("<effectid>opacity</effectid>", 0);
  Line("<effectcategory>motion</effectcategory>", 0);
  Line("<effecttype>motion</effecttype>", 0);
  Line("<mediatype>video</mediatype>", 0);
  Line("<parameter>", 1);
  Line("<parameterid>opacity</parameterid>", 0);
  Line("<name>opacity</name>", 0);
  Line("<valuemin>0</valuemin>", 0);
  Line("<valuemax>100</valuemax>", 0);
  for (size_t k = 0; k < g.keyframes.size(); ++k) {
    Line("<keyframe>", 1);
    // The fade in's first keyframe is the literal 0.
    const bool first = k == 0 && g.keyframes.size() != 2;
    // The list has 2 entries for a fade out alone, 3 for a fade in alone and 5 for both. Size 2 is
    // therefore the one case where the first keyframe carries a real time.
    Line(first ? std::string("<when>0</when>") : "<when>" + Number(g.keyframes[k].first) + "</when>", 0);
    Line("<value>" + platform::Str(g.keyframes[k].second) + "</value>", 0);
    Line("</keyframe>", -1);
  }
  Line("<interpolation>", 0);
  Line("<name>FCPCurve</name>", 0);
  Line("</interpolation>", 0);
  // The fixed value is full opacity, and it is all there is for a title that has no fades and so
  // no keyframes.
  Line("<value>100</value>", 0);
  Line("</parameter>", -1);
  Line("</effect>", -1);
  Line("</filter>", -1);
  Line("<sourcetrack>", 0);
  Line("<mediatype>video</mediatype>", 0);
  Line("</sourcetrack>", 0);
  Line("</generatoritem>", 0);
}

void FcpXmlExport::WriteMarker(const Marker& marker) {
  Line("<marker>", 1);
  Line("<name> " + Escape(marker.name) + " </name>", 0);
  // The brackets around CHAPTER are spelled as entities, since plain ones would open an element. A
  // reader of the document gets the word with its brackets as text.
  Line("<comment> &lt;CHAPTER&gt;</comment>", 0);
  Line("<in>" + platform::Str(marker.in) + "</in>", 0);
  // The marker stands for a point in time, so it gets no end frame, just -1.
  Line("<out>-1</out>", 0);
  Line("</marker>", -1);
}
