/*
 * Writes the state of a project as lines of names and values, and compares two such texts line by
 * line. DescribeProject puts the window's own fields first, then the clips and libraries, then the
 * reels and list rows if the options ask for them. The helpers start their lines with the owner of
 * the value, so a single differing line tells where it belongs. The comparison knows nothing of
 * the options, so both texts must be made with the same ones.
 */
#include "support/app/ProjectSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/Picture.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

namespace tessatest {

namespace {

// Doubles in full precision, so that a value that changed in its last bit shows.
std::string Num(double v) {
  // 17 significant digits tell any two different finite doubles apart: 0.1 comes out as
  // 0.10000000000000001. The longest such text has 24 characters, so 40 leave room to spare.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

std::string Colour(const platform::Color& c) {
  return std::to_string(c.Red) + "," + std::to_string(c.Green) + "," + std::to_string(c.Blue);
}

// Size, depth, transparency and a hash of every pixel.
std::string PictureDigest(const std::shared_ptr<platform::Picture>& pic) {
  if (!pic) return "none";
  // Each byte is XORed in before the multiplication, so the order of the pixels matters and not
  // just their colours. The unsigned product wraps at 64 bits, which is well defined. Both loops
  // must keep their order, column by column, for two digests to be comparable.
  uint64_t hash = 1469598103934665603ull;
  for (int32_t x = 0; x < pic->Width(); ++x) {
    for (int32_t y = 0; y < pic->Height(); ++y) {
      const platform::Color c = pic->Pixel(x, y);
      for (uint8_t byte : {c.Red, c.Green, c.Blue}) hash = (hash ^ byte) * 1099511628211ull;
    }
  }
  // The size has to stand beside the hash: an all-white 2x3 picture and an all-white 3x2 one both
  // feed in 18 bytes of 255 and hash alike. std::hex comes last because it would also change the
  // numbers written after it.
  std::ostringstream out;
  out << pic->Width() << "x" << pic->Height() << " depth " << pic->Depth() << " transparent "
      << pic->Transparent() << " pixels " << std::hex << hash;
  return out.str();
}

void DescribeTitles(std::ostream& out, const std::string& prefix, const TitleSettingsClassPtr& t) {
  // Missing settings give one line of their own, so they differ from settings that are present but
  // hold default values.
  if (!t) {
    out << prefix << "none\n";
    return;
  }
  out << prefix << "alignment " << t->alignment << "\n"
      << prefix << "text " << t->text << "\n"
      << prefix << "bcolor " << Colour(t->bcolor) << "\n"
      << prefix << "bold " << t->bold << "\n"
      << prefix << "fadein " << t->fadein << "\n"
      << prefix << "fadeout " << t->fadeout << "\n"
      << prefix << "fcolor " << Colour(t->fcolor) << "\n"
      << prefix << "font " << t->font << "\n"
      << prefix << "italic " << t->italic << "\n"
      << prefix << "leadin " << Num(t->leadin) << "\n"
      << prefix << "leadout " << Num(t->leadout) << "\n"
      << prefix << "optiondbl1 " << Num(t->optiondbl1) << "\n"
      << prefix << "shadow " << t->shadow << "\n"
      << prefix << "size " << t->size << "\n"
      << prefix << "stylenum " << t->stylenum << "\n"
      << prefix << "titlelen " << Num(t->titlelen) << "\n"
      << prefix << "editmode " << t->editmode << "\n"
      << prefix << "transparent " << t->transparent << "\n";
}

// A sound clip gets a fixed text in place of its poster digest, so a change to that picture
// doesn't show as a difference.
void DescribeClip(std::ostream& out, const SpotClass& c, bool computed) {
  // The ID is repeated on each line because ExpectSameProject prints differing lines without their
  // neighbours.
  const std::string p = "clip " + c.ID + " ";
  out << p << "filename " << c.filename << "\n"
      << p << "agency " << c.agency << "\n"
      << p << "client " << c.client << "\n"
      << p << "spottitle " << c.spottitle << "\n"
      << p << "chapmarker " << c.chapmarker << "\n"
      << p << "comments " << c.comments << "\n"
      << p << "intime " << Num(c.intime) << "\n"
      << p << "length " << Num(c.length) << "\n"
      << p << "height " << c.height << "\n"
      << p << "width " << c.width << "\n"
      << p << "volume " << c.volume << "\n"
      << p << "useasbufer " << c.useasbufer << "\n"
      << p << "hideinmenus " << c.hideinmenus << "\n"
      << p << "jobnum " << c.jobnum << "\n"
      << p << "keywords " << c.keywords << "\n"
      << p << "path " << c.path << "\n"
      << p << "posterposition " << Num(c.posterposition) << "\n"
      << p << "show " << c.show << "\n"
      << p << "mediatype " << c.mediatype << "\n"
      << p << "moviespecs " << c.moviespecs << "\n"
      << p << "loops " << c.loops << "\n"
      << p << "tracknum " << c.tracknum << "\n"
      << p << "rotation " << c.rotation << "\n"
      << p << "scaledpicturefile " << c.scaledpicturefile << "\n"
      << p << "editmode " << c.editmode << "\n"
      << p << "ddate " << Num(c.ddate) << "\n"
      << p << "speed " << Num(c.speed) << "\n"
      << p << "totallength " << Num(c.totallength) << "\n"
      << p << "posterpic " << (c.IsAudio() ? std::string("(not kept for sound)") : PictureDigest(c.posterpic))
      << "\n";
  DescribeTitles(out, p + "titles ", c.titles);
  if (computed) {
    out << p << "offline " << c.offline << "\n"
        << p << "usecount " << c.usecount << "\n"
        << p << "filesize " << c.filesize << "\n"
        << p << "EditModeIndication " << c.EditModeIndication << "\n";
  }
}

void DescribeReel(std::ostream& out, const std::string& kind, const ReelClass& r, bool dates) {
  // The kind keeps a library and a reel with the same id apart.
  const std::string p = kind + " " + r.id + " ";
  out << p << "name " << r.name << "\n" << p << "description " << r.description << "\n";
  // DescribeProject asks for the dates of reels but not of libraries, so a library whose dates
  // alone changed still compares as equal.
  if (dates)
    out << p << "creationdate " << Num(r.creationdate) << "\n"
        << p << "modifieddate " << Num(r.modifieddate) << "\n";
  out << p << "print " << r.Print_MenuHeaderText << "|" << r.Print_MenuHeaderStyle << "|"
      << r.Print_MenuFooterText << "|" << r.Print_MenuFooterStyle << "|" << r.Print_MenuAlignData << "\n";
  // All IDs go on one line in their stored order. Moving a clip, say from A B C to B A C,
  // therefore shows as one differing line and not as several.
  out << p << "spotid";
  for (const std::string& id : r.spotid) out << " " << id;
  out << "\n";
}

}  // namespace

std::string DescribeProject(const wndProject& w, const ProjectSnapshotOptions& options) {
  std::ostringstream out;
  out << "CurLibID " << w.CurLibID << "\n";
  if (options.reels) out << "CurReelID " << w.CurReelID << "\n";
  out << "CaptureFolderSaveInfo " << w.CaptureFolderSaveInfo << "\n"
      << "RenderFolderSaveInfo " << w.RenderFolderSaveInfo << "\n"
      << "ExportFolderSaveInfo " << w.ExportFolderSaveInfo << "\n"
      << "SearchTerm " << w.SearchTerm << "\n"
      << "HasMixer " << w.HasMixer << "\n"
      << "outheight " << w.outheight << "\n"
      << "outwidth " << w.outwidth << "\n"
      << "AspectFittingIndex " << w.AspectFittingIndex << "\n"
      << "AspectFittingStyle " << w.AspectFittingStyle << "\n"
      << "DownstreamLetterboxAspect " << w.DownstreamLetterboxAspect << "\n"
      << "DownstreamLetterBoxColor " << Colour(w.DownstreamLetterBoxColor) << "\n"
      << "AutoTitleField " << w.AutoTitleField << "\n";
  DescribeTitles(out, "AutoTitleSettings ", w.AutoTitleSettings);
  // Writes at most the first four levels, and fewer when the vector is shorter, so a missing level
  // shows as a missing line.
  for (size_t n = 0; n < 4 && n < w.TrackVolume.size(); ++n)
    out << "TrackVolume " << n << " " << w.TrackVolume[n] << "\n";
  out << "LiveTrackMixerVol " << Num(w.LiveTrackMixerVol) << "\n";

  // Values that don't yield a SpotClass are passed over, so the count below is that of the clips
  // described. Without a dictionary the count is 0.
  std::vector<SpotClassPtr> clips;
  if (w.spots)
    for (const platform::Variant& value : w.spots->Values())
      if (SpotClassPtr clip = value.ObjectValue<SpotClass>()) clips.push_back(clip);
  // The dictionary's order must not reach the text. IDs compare as text, so 10 comes before 9,
  // which does no harm as long as both snapshots sort alike.
  std::sort(clips.begin(), clips.end(),
            [](const SpotClassPtr& a, const SpotClassPtr& b) { return a->ID < b->ID; });
  out << "clips " << clips.size() << "\n";
  for (const SpotClassPtr& clip : clips) DescribeClip(out, *clip, options.computed);

  // The count includes null entries, which get no lines of their own below; it is the only place
  // where one shows.
  out << "libraries " << w.libs.size() << "\n";
  for (const ReelClassPtr& lib : w.libs)
    if (lib) DescribeReel(out, "library", *lib, false);
  if (options.reels) {
    out << "reels " << w.reels.size() << "\n";
    for (const ReelClassPtr& reel : w.reels)
      if (reel) DescribeReel(out, "reel", *reel, true);
  }
  // A row is known by the tag and check box of its first column, so the text it displays isn't
  // compared. Without a list box the whole section is left out, its count too.
  if (options.listRows && w.lbLibSpots) {
    const platform::ListBox& list = *w.lbLibSpots;
    out << "rows " << list.ListCount() << "\n";
    for (int32_t row = 0; row < list.ListCount(); ++row)
      out << "row " << row << " " << list.CellTag(row, 0).StringValue() << " checked "
          << list.CellCheck(row, 0) << "\n";
  }
  return out.str();
}

void ExpectSameProject(const std::string& expected, const std::string& actual) {
  if (expected == actual) return;
  std::istringstream a(expected), b(actual);
  std::string la, lb;
  int line = 1;
  int reported = 0;
  std::ostringstream diff;
  // One added line can make all that follow differ, so the report stops after ten.
  while (reported < 10) {
    const bool ha = static_cast<bool>(std::getline(a, la));
    const bool hb = static_cast<bool>(std::getline(b, lb));
    if (!ha && !hb) break;
    // A failed read may leave the previous line in the string, so the marker must replace it
    // before the comparison. It also lets the surplus lines of the longer text show as
    // differences.
    if (!ha) la = "(end)";
    if (!hb) lb = "(end)";
    if (la != lb) {
      diff << "line " << line << ":\n  expected: " << la << "\n  actual:   " << lb << "\n";
      ++reported;
    }
    ++line;
  }
  ADD_FAILURE() << "the project differs\n" << diff.str();
}

}  // namespace tessatest
