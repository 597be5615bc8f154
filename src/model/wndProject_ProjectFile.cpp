// Opening and saving a project: the project window's side of the project file. The reading and the
// writing themselves are ProjectFileReader and ProjectFileWriter; here the window is made new or
// filled, the atoms are given their meaning, and the save is placed and reported.
#include <cstdint>
#include <string>

#include "model/FileTypes.h"
#include "model/ProjectFileReader.h"
#include "model/ProjectFileWriter.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "model/UndoEngineClass.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/Text.h"
#include "platform/ui/BusyGuard.h"
#include "platform/ui/Dialogs.h"
#include "project_window/ccSearch.h"
#include "project_window/wndProject.h"
#include "services/Extensions.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"
#include "services/wndProgress.h"

namespace {

using Atom = ProjectFileAtom;

constexpr uint32_t FourCC(const char (&code)[5]) {
  return ProjectFileAtom::Tag(code);
}

void ApplyTitleAtom(TitleSettingsClass& t, uint32_t code, const Atom& a) {
  switch (code) {
    case FourCC("taln"):
      t.alignment = a.integer;
      break;
    case FourCC("ttxt"):
      t.text = a.bytes;
      break;
    case FourCC("tbcl"):
      t.bcolor = platform::Integer2ColorMBS(a.integer);
      break;
    case FourCC("tbld"):
      t.bold = a.boolean;
      break;
    case FourCC("tfdi"):
      t.fadein = a.integer;
      break;
    case FourCC("ffdo"):
      t.fadeout = a.integer;
      break;
    case FourCC("tfcl"):
      t.fcolor = platform::Integer2ColorMBS(a.integer);
      break;
    case FourCC("tfnt"):
      t.font = a.bytes;
      break;
    case FourCC("tita"):
      t.italic = a.boolean;
      break;
    case FourCC("tldi"):
      t.leadin = a.number;
      break;
    case FourCC("tldo"):
      t.leadout = a.number;
      break;
    case FourCC("top1"):
      t.optiondbl1 = a.number;
      break;
    case FourCC("tsha"):
      t.shadow = a.boolean;
      break;
    case FourCC("tfsz"):
      t.size = a.integer;
      break;
    case FourCC("tsty"):
      t.stylenum = a.integer;
      break;
    case FourCC("txln"):
      t.titlelen = a.number;
      break;
    case FourCC("txem"):
      t.editmode = a.integer;
      break;
    case FourCC("txtp"):
      t.transparent = a.boolean;
      break;
    default:
      break;
  }
}

bool IsTitleCode(uint32_t code) {
  switch (code) {
    case FourCC("taln"):
    case FourCC("ttxt"):
    case FourCC("tbcl"):
    case FourCC("tbld"):
    case FourCC("tfdi"):
    case FourCC("ffdo"):
    case FourCC("tfcl"):
    case FourCC("tfnt"):
    case FourCC("tita"):
    case FourCC("tldi"):
    case FourCC("tldo"):
    case FourCC("top1"):
    case FourCC("tsha"):
    case FourCC("tfsz"):
    case FourCC("tsty"):
    case FourCC("txln"):
    case FourCC("txem"):
    case FourCC("txtp"):
      return true;
    default:
      return false;
  }
}

// Clip atoms other than "ccid" and "ctsc"; false for a code that is none of them.
bool ApplyClipAtom(SpotClass& c, uint32_t code, const Atom& a) {
  switch (code) {
    case FourCC("cfnm"):
      c.filename = a.bytes;
      break;
    case FourCC("cagn"):
      c.agency = a.bytes;
      break;
    case FourCC("ccli"):
      c.client = a.bytes;
      break;
    case FourCC("cttl"):
      c.spottitle = a.bytes;
      break;
    case FourCC("cchp"):
      c.chapmarker = a.bytes;
      break;
    case FourCC("ccmt"):
      c.comments = a.bytes;
      break;
    case FourCC("cint"):
      c.intime = a.number;
      break;
    case FourCC("cdur"):
      c.length = a.number;
      break;
    case FourCC("chgt"):
      c.height = a.integer;
      break;
    case FourCC("cwth"):
      c.width = a.integer;
      break;
    case FourCC("cvol"):
      c.volume = a.integer;
      break;
    case FourCC("cbuf"):
      c.useasbufer = a.boolean;
      break;
    case FourCC("chim"):
      c.hideinmenus = a.boolean;
      break;
    case FourCC("cjbn"):
      c.jobnum = a.bytes;
      break;
    case FourCC("ckwd"):
      c.keywords = a.bytes;
      break;
    case FourCC("cpth"):
      c.path = a.bytes;
      break;
    case FourCC("cpst"):
      c.posterposition = a.number;
      break;
    case FourCC("csho"):
      c.show = a.boolean;
      break;
    case FourCC("cmed"):
      c.mediatype = a.integer;
      break;
    case FourCC("cssp"):
      c.moviespecs = a.bytes;
      break;
    case FourCC("cslp"):
      c.loops = a.boolean;
      break;
    case FourCC("ctrk"):
      c.tracknum = a.integer;
      break;
    case FourCC("crot"):
      c.rotation = a.integer;
      break;
    case FourCC("cspf"):
      c.scaledpicturefile = a.bytes;
      break;
    case FourCC("cedm"):
      c.editmode = a.integer;
      break;
    case FourCC("cdat"):
      c.ddate = a.number;
      break;
    // Kept as stored: where a length is divided by the speed, a speed that is not positive counts
    // as normal speed.
    case FourCC("cspd"):
      c.speed = a.number;
      break;
    case FourCC("ctln"):
      c.totallength = a.number;
      break;
    case FourCC("cpic"):
      c.posterpic = a.picture;
      break;
    default:
      return false;
  }
  return true;
}

bool ApplyReelAtom(ReelClass& r, uint32_t code, const Atom& a) {
  switch (code) {
    case FourCC("rnam"):
      r.name = a.bytes;
      break;
    case FourCC("rdsc"):
      r.description = a.bytes;
      break;
    case FourCC("rcdt"):
      r.creationdate = a.number;
      break;
    case FourCC("rmdt"):
      r.modifieddate = a.number;
      break;
    case FourCC("rsid"):
      r.spotid.emplace_back(a.bytes);
      break;
    case FourCC("pmht"):
      r.Print_MenuHeaderText = a.bytes;
      break;
    case FourCC("pmhs"):
      r.Print_MenuHeaderStyle = a.bytes;
      break;
    case FourCC("pmft"):
      r.Print_MenuFooterText = a.bytes;
      break;
    case FourCC("pmfs"):
      r.Print_MenuFooterStyle = a.bytes;
      break;
    case FourCC("pmta"):
      r.Print_MenuAlignData = a.bytes;
      break;
    default:
      return false;
  }
  return true;
}

bool EndsWithExtensionOf(const std::string& name, const FileTypes::FileTypePtr& type) {
  if (!type || type->Extensions.empty()) return false;
  return platform::TextEquals(platform::Right(name, platform::Len(type->Extensions)), type->Extensions);
}

}  // namespace

// ---- Opening ---------------------------------------------------------------------------------------

void wndProject::OpenProject(const platform::FolderItemPtr& file) {
  if (!FileTypes::LumavineProject()) FileTypes::_Initialize();
  if (!spots) spots = std::make_shared<platform::Dictionary>();
  auto self = std::static_pointer_cast<wndProject>(shared_from_this());

  if (!file || !file->Exists()) {
    ProjName = Language::LNG_UNTITLED();
    if (Globals::untitled_suffix > 0) ProjName += std::to_string(Globals::untitled_suffix);
    ++Globals::untitled_suffix;
    OFNewLib = GetDefaultLib();
    libs.push_back(OFNewLib);
    CurLibID = OFNewLib->id;
    UpdateLibPopup();
    OFNewReel = GetDefaultReel();
    reels.push_back(OFNewReel);
    CurReelID = OFNewReel->id;
    UpdateReelPopup();
    UpdateSpotLibraryListbox();
    GetLibTotalTime();
    Globals::OpenProjects.push_back(self);
    Globals::UpdateOpenWindowMenu();
    return;
  }

  // Events run while the file is read: a close asked for meanwhile waits until the open is done.
  platform::BusyGuard busy(*this);
  auto progress = platform::NewWindow<class wndProgress>();
  ProjectFileReader reader(*this, file);
  const ProjectFileReader::Result result = reader.Load();
  if (result != ProjectFileReader::Result::Opened) {
    // Nothing of the file has been applied; the window was never registered and goes away.
    if (result == ProjectFileReader::Result::CannotRead)
      platform::MsgBox("File Read Error");
    else if (result == ProjectFileReader::Result::WrongFormat)
      platform::MsgBox("Wrong file format");
    else
      platform::MsgBox(Language::LNG_FILEOPENERROR());
    progress->progclose();
    Close();
    return;
  }

  changing = true;
  libs.clear();
  reels.clear();
  OFNewLib = nullptr;
  OFNewReel = nullptr;
  progress->progInit(Language::LNG_OPENINGPROJECT(), platform::ToInt32(static_cast<double>(reader.Length())),
                     false);
  const bool whole = reader.ApplyAtoms(
      [&](int64_t position) { progress->progSetVal(platform::ToInt32(static_cast<double>(position))); });
  if (!whole) {
    // The file changed while it was read: what it now holds was never checked. Nothing of it is
    // kept, as for a damaged file; the window was never registered and goes away.
    changing = false;
    platform::MsgBox(Language::LNG_FILEOPENERROR());
    progress->progclose();
    SetProjectDirty(false);
    Close();
    return;
  }
  reader.FinishProject();
  changing = false;
  UpdateSpotLibraryListbox();
  UpdateWindowIndicators();
  // The file may have shown the mixer: lay the window out for it.
  Resize();
  projectsaveinfo = file->GetSaveInfo();
  ProjName = Extensions::fileroot(file->Name());
  progress->progclose();
  Initialized = true;

  // A clip that relinking brought back online has a new path: the project has changed.
  bool relinked = false;
  const int32_t offline = OfflineSpotCount();
  if (offline > 0) {
    ReconnectClips();
    relinked = OfflineSpotCount() < offline;
  }
  Globals::AddRecentFile(file->DisplayName(), projectsaveinfo, true);
  Prefs::SavePrefFile();
  SetProjectDirty(relinked);
  if (SpotClassPtr buffer = GetBufferMovieSpot()) buflen = buffer->length;

  if (!SearchTerm.empty()) {
    const int32_t choice =
        Globals::UserChoice(1, Language::LNG_SEARCHTERMWARN1(), Language::LNG_SEARCHTERMWARN2(),
                            Language::LNG_CONTINUE(), Language::LNG_SEARCHTERMCLEAR(), false, this);
    if (choice == -1) {
      if (ccSearch1) ccSearch1->Settext("");
      SearchTerm.clear();
      UpdateSpotLibraryListbox();
    }
  }
  UpdateTitle();
  if (undo) undo->reset();
  Globals::OpenProjects.push_back(self);
  Globals::UpdateOpenWindowMenu();
}

void wndProject::OpenProject_ProcessAtom(const platform::MemoryBlock& atom) {
  if (atom.Size() < 4) return;
  OpenProject_ProcessAtom(ProjectFileAtom::Decode(
      std::string_view(reinterpret_cast<const char*>(atom.Data()), static_cast<size_t>(atom.Size()))));
}

void wndProject::OpenProject_ProcessAtom(const ProjectFileAtom& a) {
  if (a.code.size() < 4) return;
  const uint32_t code = a.tag;

  switch (code) {
    // Project.
    case FourCC("prid"):
      CurReelID = a.bytes;
      return;
    case FourCC("plid"):
      CurLibID = a.bytes;
      return;
    case FourCC("pcff"):
      CaptureFolderSaveInfo = a.bytes;
      return;
    case FourCC("prff"):
      RenderFolderSaveInfo = a.bytes;
      return;
    case FourCC("peff"):
      ExportFolderSaveInfo = a.bytes;
      return;
    case FourCC("psch"):
      // Through the field, whose change handling trims it into SearchTerm (the list stays as it is
      // while `changing` is set).
      if (ccSearch1)
        ccSearch1->Settext(std::string(a.bytes));
      else
        SearchTerm = platform::Trim(std::string(a.bytes));
      return;
    case FourCC("pmxr"):
      HasMixer = a.boolean;
      return;
    case FourCC("poth"):
      outheight = a.integer;
      return;
    case FourCC("potw"):
      outwidth = a.integer;
      return;
    case FourCC("pasi"):
      AspectFittingIndex = a.integer;
      return;
    case FourCC("pafs"):
      AspectFittingStyle = a.integer;
      return;
    case FourCC("pdla"):
      DownstreamLetterboxAspect = a.integer;
      return;
    case FourCC("pdlc"):
      DownstreamLetterBoxColor = platform::Integer2ColorMBS(a.integer);
      return;
    case FourCC("pats"):
      AutoTitleField = a.integer;
      AutoTitleSettings = std::make_shared<TitleSettingsClass>();
      OFNewTitles = AutoTitleSettings;
      return;
    case FourCC("ptv0"):
    case FourCC("ptv1"):
    case FourCC("ptv2"):
    case FourCC("ptv3"): {
      // The level, already within the slider's range, is kept exactly and the slider placed where
      // it stands, so that any number of saves and opens gives back the same volume.
      const size_t n = static_cast<size_t>(a.code[3] - '0');
      if (n < TrackVolume.size()) TrackVolume[n] = a.integer;
      PlaceMixerSliders();
      return;
    }
    case FourCC("ptvl"):
      // The live slider's position (the level times -1000), a whole number within its range.
      LiveTrackMixerVol = -a.integer / 1000.0;
      PlaceMixerSliders();
      return;

    // Libraries.
    case FourCC("llid"):
    case FourCC("lbid"):
      if (OFNewLib) libs.push_back(OFNewLib);
      OFNewLib = GetDefaultLib();
      OFNewLib->id = a.bytes;
      CurLibID = OFNewLib->id;
      return;
    case FourCC("lnam"):
      if (OFNewLib) OFNewLib->name = a.bytes;
      return;
    case FourCC("ldsc"):
      if (OFNewLib) OFNewLib->description = a.bytes;
      return;
    case FourCC("lsid"):
      if (OFNewLib) OFNewLib->spotid.emplace_back(a.bytes);
      return;

    // Clips.
    case FourCC("ccid"):
      if (OFNewSpot) {
        if (!spots) spots = std::make_shared<platform::Dictionary>();
        spots->SetValue(OFNewSpot->ID, OFNewSpot);
        AttachMedia(OFNewSpot);
      }
      OFNewSpot = std::make_shared<SpotClass>();
      OFNewSpot->ID = a.bytes;
      return;
    case FourCC("ctsc"):
      // Title settings belong to a clip; without one pending there is nothing to give them to.
      if (!OFNewSpot) return;
      OFNewSpot->titles = std::make_shared<TitleSettingsClass>();
      OFNewTitles = OFNewSpot->titles;
      return;

    // Reels (files of the sibling product).
    case FourCC("rrid"):
      if (OFNewReel) reels.push_back(OFNewReel);
      OFNewReel = std::make_shared<ReelClass>();
      OFNewReel->id = a.bytes;
      return;

    default:
      break;
  }

  // Atoms of an object that has not been opened are passed over, as are unknown codes and the
  // track volumes of tracks this window does not have (ptv4 .. ptv9).
  if (IsTitleCode(code)) {
    if (OFNewTitles) ApplyTitleAtom(*OFNewTitles, code, a);
    return;
  }
  if (OFNewSpot && ApplyClipAtom(*OFNewSpot, code, a)) return;
  if (OFNewReel) ApplyReelAtom(*OFNewReel, code, a);
}

// ---- Saving ----------------------------------------------------------------------------------------

bool wndProject::SaveProject(bool saveAs) {
  if (!FileTypes::TessaplayProject()) FileTypes::_Initialize();
  platform::SaveAsDialog dialog;
  FlushLibSpotList();
  FlushReelSpotList();
  dialog.SetFilter(FileTypes::Text(FileTypes::TessaplayProject()));

  // The previous file counts only while it is still there, as a file reference that no longer
  // resolves would not count.
  platform::FolderItemPtr previous =
      projectsaveinfo.empty() ? nullptr : platform::GetFolderItem(projectsaveinfo);
  if (previous && (!previous->Exists() || previous->Directory())) previous = nullptr;
  // Our writer keeps no reels: a sibling product's file is never overwritten in place.
  const bool siblingFile = previous && EndsWithExtensionOf(previous->Name(), FileTypes::LumavineProject());

  std::string name;
  platform::FolderItemPtr folder;
  if (!previous) {
    name = Language::LNG_DEFAULTPROJECTNAME();
    platform::FolderItemPtr documents = platform::DocumentsFolder();
    folder = documents ? documents->Child(Language::LNG_APP_PROJECTS()) : nullptr;
    if (folder && !folder->Exists()) folder->CreateAsFolder();
  } else {
    name = previous->Name();
    if (siblingFile)
      name =
          platform::Left(name, platform::Len(name) - platform::Len(FileTypes::LumavineProject()->Extensions));
    folder = previous->Parent();
  }
  dialog.SetInitialDirectory(folder);
  dialog.SetSuggestedFileName(Globals::FixupProjectFilename(name));

  platform::FolderItemPtr target = previous;
  if (saveAs || !previous || siblingFile) {
    target = dialog.ShowModalWithin(*this);
    if (!target) return false;
  }

  ProjectFileWriter writer(*this);
  if (!writer.Save(*target)) {
    platform::MsgBox("Write Error");
    return false;
  }

  SetProjectDirty(false);
  ProjName = Extensions::fileroot(target->Name());
  UpdateTitle();
  projectsaveinfo = target->GetSaveInfo();
  if (platform::FolderItemPtr parent = target->Parent()) Prefs::SaveAppPref(35, parent->GetSaveInfo());
  Globals::AddRecentFile(target->DisplayName(), projectsaveinfo, true);
  Prefs::SavePrefFile();
  return true;
}

bool wndProject::_FileSave_Action() {
  SaveProject(false);
  return false;
}

bool wndProject::_FileSaveAs_Action() {
  SaveProject(true);
  return false;
}
